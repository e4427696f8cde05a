/*
 * Advances one shared 32-bit seed by a linear congruential step, so equal seeds give equal
 * sequences.
 */
#include "runtime/Random.h"

#include <chrono>

namespace rtl {

std::uint32_t RandSeed = 0;

namespace {
constexpr std::uint32_t kMultiplier = 134775813u;  // 0x08088405
constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;
}  // namespace

std::uint32_t SeedFromEpochMilliseconds(std::int64_t ms_since_epoch) {
  std::int64_t of_day = ms_since_epoch % kMillisecondsPerDay;
  // Times before the epoch leave a negative remainder: -1 becomes 86399999, the day's last
  // millisecond.
  if (of_day < 0) of_day += kMillisecondsPerDay;
  return static_cast<std::uint32_t>(of_day);
}

void Randomize() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  RandSeed = SeedFromEpochMilliseconds(ms);
}

std::int32_t Random(std::int32_t n) {
  RandSeed = RandSeed * kMultiplier + 1u;  // unsigned arithmetic wraps modulo 2^32
  // The seed has already moved on, even for this 0.
  if (n <= 0) return 0;
  // The product's upper half lies in 0 to n - 1: seed 0x80000000 with n = 10 gives 5.
  std::uint64_t scaled = static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n);
  return static_cast<std::int32_t>(scaled >> 32);
}

}  // namespace rtl
