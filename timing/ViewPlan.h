// How many refreshes a view time gets on a display of a known period: the nearest whole
// number, and the same count for the same view time from one view to the next while the
// period learnt wavers about the half-way mark between two counts.
#pragma once

#include <cstdint>
#include <optional>

namespace timing {

class ViewPlan {
 public:
  // The nearest whole number, at least one; 0 without a period. A view time half-way
  // between two counts (or within a hundredth of a refresh of it) gets the longer, so that
  // a period learnt a little long or short does not flip it.
  static int FramesFor(std::uint32_t view_ms, double period_ms);

  // The count for a view begun now: FramesFor, unless the view time last got a count one
  // away and the new period moves it only a hair across the half-way mark between the two.
  int Plan(std::uint32_t view_ms, double period_ms);
  void Forget() { last_.reset(); }

 private:
  struct Planned {
    std::uint32_t view_ms;
    int frames;
  };
  std::optional<Planned> last_;
};

}  // namespace timing
