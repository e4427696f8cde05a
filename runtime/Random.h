// The run time's pseudo-random generator: a 32-bit linear congruential generator
// (seed * 134775813 + 1 mod 2^32) whose result is the upper half of seed * n.
#pragma once

#include <cstdint>

namespace rtl {

// The generator's state; Randomize sets it, every Random call moves it on once.
extern std::uint32_t RandSeed;

// Seeds the generator with the milliseconds elapsed since midnight, universal time.
void Randomize();

// The seed Randomize would take for a given count of milliseconds since the epoch.
std::uint32_t SeedFromEpochMilliseconds(std::int64_t ms_since_epoch);

// A whole number from 0 to n - 1, each equally likely; 0 when n is 0 or negative.
std::int32_t Random(std::int32_t n);

}  // namespace rtl
