// The ticks of an X server's Present clock, as the server dated them when it told of them
// on time: a line fitted through them, to tell when a tick still to come will come. A server
// whose Present keeps a clock of its own (Xvfb, or Xwayland on a compositor) answers "where
// is the count now" with the count rounded to the NEAREST tick, dated with the moment it
// was asked: in the second half of a period, the tick still to come. And it tells of a
// tick the count has already reached at once, before the tick itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace timing {

class TickGrid {
 public:
  // A tick told of as it came, dated by the server (never one it told of at once, dated by
  // the question). A run in a row well off the line starts it afresh (a new rate): three
  // before it, or eight after it (a busy machine dates a few late).
  void Add(std::uint64_t msc, std::int64_t ns);
  // Enough ticks for the line: eight, over at least eight refreshes.
  bool Known() const;
  // When tick `msc` comes or came, by the line laid along the earliest of the latest ticks:
  // a busy machine delays the server's dates, never brings them early.
  std::int64_t When(std::uint64_t msc) const;
  double PeriodNs() const;

  // The tick that first shows pixels handed over just before the server answered "where is
  // the count now" with `msc`, dated `ust_ns`: the next one, or `msc` itself where the line
  // says it is still to come.
  std::uint64_t FirstTickAfter(std::uint64_t msc, std::int64_t ust_ns) const;
  // Whether the news of a tick asked for at `asked_ns`, dated `ust_ns`, was told as the
  // server took the question rather than when the tick came: its count had reached the
  // tick already (rounded to the nearest, dated with that moment; or passed it, dated by
  // the last tick). A tick the server waited for comes at least half a period after the
  // question. Dates further back than a period and a half are of a clock apart from the
  // program's, and taken as they are.
  bool ToldAtOnce(std::int64_t asked_ns, std::int64_t ust_ns) const;

 private:
  void Restart(std::uint64_t msc, std::int64_t ns);
  std::int64_t OnLine(std::uint64_t msc) const;

  static constexpr std::size_t kKept = 64;
  std::array<std::uint64_t, kKept> kept_msc_{};
  std::array<std::int64_t, kKept> kept_ns_{};
  std::size_t kept_ = 0;  // ticks added since the start

  std::uint64_t first_msc_ = 0;
  std::int64_t first_ns_ = 0;
  double n_ = 0, mean_x_ = 0, mean_y_ = 0, sxx_ = 0, sxy_ = 0;
  int early_in_row_ = 0, late_in_row_ = 0;  // ticks in a row well before, or after, the line
};

}  // namespace timing
