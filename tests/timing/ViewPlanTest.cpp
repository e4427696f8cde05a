// The count a view time gets: the nearest whole number of refreshes, half-way to the
// longer; and the same count from one view to the next while the period learnt moves the
// view time only a hair across the half-way mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "timing/ViewPlan.h"

namespace timing::test {
namespace {

// The period that puts `view_ms` at `refreshes` refreshes.
double PeriodFor(std::uint32_t view_ms, double refreshes) {
  return view_ms / refreshes;
}

TEST(ViewPlan, HalfWayGoesToTheLonger) {
  EXPECT_EQ(ViewPlan::FramesFor(125, 1000.0 / 60), 8);  // 7.5 refreshes
  EXPECT_EQ(ViewPlan::FramesFor(125, PeriodFor(125, 7.495)), 8);
  EXPECT_EQ(ViewPlan::FramesFor(125, PeriodFor(125, 7.485)), 7);
  EXPECT_EQ(ViewPlan::FramesFor(1390, 1000.0 / 60), 83);  // 83.4 refreshes
}

// Each case is a view time planned again and again, the period moving between plans.
TEST(ViewPlan, AViewTimeKeepsItsCountWhileThePeriodWaversAboutHalfWay) {
  struct Step {
    std::uint32_t view_ms;
    double refreshes;  // the view time in refreshes of the period learnt for this plan
    int frames;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"up across half-way by a hair keeps 7", {{125, 7.48, 7}, {125, 7.52, 7}, {125, 7.525, 7}}},
      {"down across half-way by a hair keeps 8", {{125, 7.52, 8}, {125, 7.48, 8}, {125, 7.475, 8}}},
      {"further than the hair moves it", {{125, 7.48, 7}, {125, 7.54, 8}, {125, 7.46, 7}}},
      {"far from half-way, no holding", {{125, 7.1, 7}, {125, 7.9, 8}, {125, 7.2, 7}}},
      {"another view time between forgets it", {{125, 7.48, 7}, {250, 15.0, 15}, {125, 7.52, 8}}},
      {"two counts apart, no holding", {{125, 7.48, 7}, {125, 8.52, 9}}},
      {"at 83.4 refreshes", {{1390, 83.4, 83}, {1390, 83.45, 83}, {1390, 83.38, 83}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewPlan plan;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      EXPECT_EQ(plan.Plan(s.view_ms, PeriodFor(s.view_ms, s.refreshes)), s.frames) << "plan " << i;
    }
  }
}

TEST(ViewPlan, ForgetsTheLastCountWithThePeriod) {
  ViewPlan plan;
  EXPECT_EQ(plan.Plan(125, PeriodFor(125, 7.48)), 7);
  plan.Forget();
  EXPECT_EQ(plan.Plan(125, PeriodFor(125, 7.52)), 8);
  EXPECT_EQ(plan.Plan(125, 0), 0) << "no period, no plan";
}

}  // namespace
}  // namespace timing::test
