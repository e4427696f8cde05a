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
  // A tick told of, dated by the server. One told of well before the line says it comes
  // (Early) is not added; a few in a row well off the line start it afresh (a new rate).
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
  // The news of tick `msc`, dated `ust_ns`, came before the tick: by more than the line's
  // slack where it was asked for as still to come (the server tells of it at once), by a
  // good part of a period otherwise (the count reached it as the question arrived).
  bool Early(std::uint64_t msc, std::int64_t ust_ns, bool asked_ahead) const;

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
  int off_line_ = 0;  // ticks in a row well off the line
};

}  // namespace timing
