// The frame checks' judgement, on runs of a display of the tests' own making at 60 Hz:
// a set on its plan passes; a display or a machine that is late is recorded, not blamed;
// every fault of the program's own (a count planned wrong, a period learnt wrong, the blank
// aimed a refresh early or late, a paint that stalls, a record untrue to the display) fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "FrameRun.h"

namespace bench {
namespace {

constexpr double kPeriodMs = 1000.0 / 60;
constexpr std::int64_t kPeriodNs = 16'666'667;
constexpr std::int64_t kNewsNs = 500'000;  // the news of a refresh comes 0.5 ms after it

std::int64_t At(long refresh) {
  return 1'000'000'000 + refresh * kPeriodNs;
}

// One 100 ms set on a Wayland compositor that repaints every refresh: handed over a third
// of the way after refresh 30, shown from refresh 31 for the 6 refreshes planned, its
// blank handed over at once on the news of the refresh before the planned one.
struct Scene {
  Truth truth;
  FrameViews views;
  timing::ExposureRecord& set() { return views.records.back(); }

  Scene() {
    for (long n = 0; n <= 80; ++n) truth.refreshes.push_back({At(n), n, At(n) + kNewsNs, 0});
    truth.presents = true;
    truth.period_ms = kPeriodMs;
    timing::ExposureRecord r;
    r.view_ms = 100;
    r.in_frames = true;
    r.planned = r.frames = 6;
    r.period_ms = kPeriodMs;
    r.onset_handed_ns = At(30) + kPeriodNs / 3;
    r.onset_ns = At(31);
    r.offset_ns = At(37);
    r.offset_handed_ns = At(36) + kNewsNs + 200'000;
    r.ended = true;
    views.records.push_back(r);
    for (long n = 31; n <= 36; ++n) Hear(n);
    Hear(37, timing::Shown::Blank);
  }
  // The program hears of refresh n, `late_ns` after it would.
  void Hear(long n, timing::Shown what = timing::Shown::Frame, std::int64_t late_ns = 0) {
    views.news.push_back({what, {At(n), 0}, At(n) + kNewsNs + late_ns});
  }
  // The blank shown on refresh n instead, the record saying so.
  void BlankOn(long n) {
    set().offset_ns = At(n);
    set().frames = static_cast<int>(n - 31);
    set().missed = std::max(0, set().frames - set().planned);
    auto& news = views.news;
    news.erase(std::remove_if(news.begin(), news.end(),
                              [](const News& h) { return h.what == timing::Shown::Blank; }),
               news.end());
    Hear(n, timing::Shown::Blank);
  }
  // The same on X11: Present counts the refreshes, and the set and its blank are seen
  // reaching the window, in the server's order with the refreshes, just before refreshes
  // `words` and `blank`.
  void OnX11(long words = 31, long blank = 37) {
    truth.x11 = true;
    for (Truth::Refresh& refresh : truth.refreshes) refresh.seq = refresh.number + 1000;
    for (News& n : views.news) n.refresh.seq = (n.refresh.ns - At(0)) / kPeriodNs + 1000;
    set().onset_seq = (set().onset_ns - At(0)) / kPeriodNs + 1000;
    set().offset_seq = (set().offset_ns - At(0)) / kPeriodNs + 1000;
    truth.changes = {{true, static_cast<std::size_t>(words), set().onset_handed_ns + 300'000},
                     {false, static_cast<std::size_t>(blank), set().offset_handed_ns + 300'000}};
  }
  // The set dated from refresh 32, a refresh later than planned, its blank on 38 as due.
  void DatedFrom32() {
    set().onset_ns = At(32);
    set().offset_ns = At(38);
    set().offset_handed_ns = At(37) + kNewsNs + 200'000;
    views.news.clear();
    for (long n = 32; n <= 37; ++n) Hear(n);
    Hear(38, timing::Shown::Blank);
  }
  // Every time in the scene moved on by `late_ns` at each `every`-th refresh: a compositor
  // that repaints that late now and then, and all its repaints after with it.
  void RepaintsLateEvery(long every, std::int64_t late_ns) {
    const auto moved = [&](std::int64_t& ns) { ns += (ns - At(0)) / kPeriodNs / every * late_ns; };
    for (Truth::Refresh& refresh : truth.refreshes) {
      moved(refresh.ns);
      moved(refresh.arrival);
    }
    for (News& n : views.news) {
      moved(n.refresh.ns);
      moved(n.arrival_ns);
    }
    for (std::int64_t* ns :
         {&set().onset_ns, &set().offset_ns, &set().onset_handed_ns, &set().offset_handed_ns}) {
      moved(*ns);
    }
  }
  // The independent client, held back by a busy machine, heard of no refresh from 20 to
  // 50: only the program's news tells of those.
  void ClientDeafFrom20To50() {
    auto& refreshes = truth.refreshes;
    refreshes.erase(
        std::remove_if(refreshes.begin(), refreshes.end(),
                       [](const Truth::Refresh& f) { return f.number >= 20 && f.number <= 50; }),
        refreshes.end());
  }
  // On X11, the words handed over past the middle of the period before refresh 31 and seen
  // just before it, the set dated from refresh 32.
  void OnsetOnX11ARefreshLate() {
    set().onset_handed_ns = At(30) + kPeriodNs * 6 / 10;
    DatedFrom32();
    OnX11(31, 38);
  }
  // The client's log begun `seconds` earlier, the display in step all along but for one
  // repaint 8 ms late `late_at` seconds before the set.
  void LogBegunEarlier(double seconds, double late_at) {
    const long first = -std::lround(seconds * 1000 / kPeriodMs);
    const long late = -std::lround(late_at * 1000 / kPeriodMs);
    std::vector<Truth::Refresh> before;
    for (long n = first; n < 0; ++n) {
      const std::int64_t ns = At(n) + (n == late ? 8'000'000 : 0);
      before.push_back({ns, n, ns + kNewsNs, 0});
    }
    truth.refreshes.insert(truth.refreshes.begin(), before.begin(), before.end());
  }
  // The set measured by the view timer, the frame clock having left the refreshes.
  void OnTheTimerAfterLeaving() {
    set().in_frames = false;
    set().clock = timing::ClockReason::kUnsteady;
  }
  // The news of refresh 35 heard `late_ns` late, none of 36 (the program's frame for it not
  // shown on it), that of the planned 37 in time, the blank handed over 2 ms after it and
  // shown a refresh late.
  void NewsOf35HeardLateBy(std::int64_t late_ns) {
    Forget(35);
    Forget(36);
    Hear(35, timing::Shown::Frame, late_ns);
    Hear(37);
    set().offset_handed_ns = At(37) + kNewsNs + 2'000'000;
    BlankOn(38);
  }
  // The news of the onset heard `late_ns` late and none after it (the machine held the
  // program back meanwhile), the blank handed over `after_ns` after that news, or on the
  // news of the planned refresh, and shown on refresh `blank`.
  void OnsetNewsHeardLateBy(std::int64_t late_ns, std::int64_t after_ns, long blank) {
    for (long n = 31; n <= 36; ++n) Forget(n);
    Hear(31, timing::Shown::Words, late_ns);
    set().offset_handed_ns = At(31) + kNewsNs + late_ns + after_ns;
    BlankOn(blank);
  }
  void OnsetNewsHeardLateBlankOnThePlannedOnesNews(std::int64_t late_ns) {
    OnsetNewsHeardLateBy(late_ns, 0, 38);
    Hear(37);
    set().offset_handed_ns = At(37) + kNewsNs + 200'000;
  }
  // A 125 ms set, 7.5 refreshes (8 are due), planned and shown for 7.
  void HalfWayTheShorter() {
    set().view_ms = 125;
    set().planned = 7;
    BlankOn(38);
  }
  // The set ended at its deadline, no news of its end come: no blank on record.
  void TimedOut() {
    set().timed_out = true;
    set().missed = 1;
    set().offset_ns = set().offset_handed_ns = 0;
    auto& news = views.news;
    news.erase(std::remove_if(news.begin(), news.end(),
                              [](const News& h) { return h.refresh.ns > At(31); }),
               news.end());
  }
  void Forget(long n) {
    auto& news = views.news;
    news.erase(std::remove_if(news.begin(), news.end(),
                              [n](const News& h) { return h.refresh.ns == At(n); }),
               news.end());
  }
};

struct Case {
  const char* what;
  std::function<void(Scene&)> make;
  const char* fault;  // a part of the fault found; null: none found
  bool late;          // recorded as held up by the display or the machine
};

const Case kCases[] = {
    {"on its plan", [](Scene&) {}, nullptr, false},
    {"the compositor shows the blank a refresh late", [](Scene& s) { s.BlankOn(38); }, nullptr,
     true},
    {"the news of the refresh before the planned one comes late",
     [](Scene& s) {
       s.Forget(36);  // heard 20 ms late
       s.Hear(36, timing::Shown::Frame, 20'000'000);
       s.set().offset_handed_ns = At(36) + kNewsNs + 20'200'000;
       s.BlankOn(38);
     },
     nullptr, true},
    {"no news of the refresh before the planned one, that of the one before it late",
     [](Scene& s) { s.NewsOf35HeardLateBy(7'000'000); }, nullptr, true},
    {"no news of the refresh before the planned one, that of the one before it in time",
     [](Scene& s) { s.NewsOf35HeardLateBy(0); }, "after the news of the planned refresh", false},
    {"the onset's news 90 ms late, the blank handed over on it at once, shown a refresh late",
     [](Scene& s) { s.OnsetNewsHeardLateBy(90'000'000, 200'000, 38); }, nullptr, true},
    {"the onset's news 90 ms late, the blank handed over on it at once, shown as planned",
     [](Scene& s) { s.OnsetNewsHeardLateBy(90'000'000, 200'000, 37); }, nullptr, false},
    {"the onset's news 90 ms late, the blank handed over only on the planned refresh's news",
     [](Scene& s) { s.OnsetNewsHeardLateBlankOnThePlannedOnesNews(90'000'000); },
     "after the news of the planned refresh", false},
    {"the onset's news 70 ms late, the blank handed over on it at once, a refresh too soon",
     [](Scene& s) { s.OnsetNewsHeardLateBy(70'000'000, 200'000, 38); },
     "without the news of the refresh before the planned one", false},
    {"no news before the blank, shown a refresh late",
     [](Scene& s) {
       for (long n = 31; n <= 36; ++n) s.Forget(n);
       s.BlankOn(38);
     },
     "without the news of the refresh before the planned one", false},
    {"a late repaint and the next soon after are a refresh each",
     [](Scene& s) {
       s.truth.refreshes[34].ns += 12'000'000;  // mutter does so when busy
       s.views.news[3].refresh.ns += 12'000'000;
     },
     nullptr, false},
    {"a late repaint at the onset and the next soon after, counted by their times",
     [](Scene& s) {
       // mutter 48 shows a first set so: the words a period late, the next repaint 2 ms on.
       s.DatedFrom32();
       s.truth.refreshes[31].ns = At(32) + 1'800'000;
       s.truth.refreshes[32].ns = At(32) + 3'800'000;
       s.set().onset_ns = s.truth.refreshes[31].ns;
     },
     nullptr, false},
    {"a paint stalls the blank",
     [](Scene& s) {
       s.set().offset_handed_ns += 3 * kPeriodNs;
       s.BlankOn(40);
     },
     "a paint stalled", false},
    {"the blank aimed a refresh late",
     [](Scene& s) {
       s.Hear(37);
       s.set().offset_handed_ns = At(37) + kNewsNs + 200'000;
       s.BlankOn(38);
     },
     "after the news of the planned refresh", false},
    {"the blank aimed a refresh early",
     [](Scene& s) {
       s.set().offset_handed_ns = At(35) + kNewsNs + 200'000;
       s.BlankOn(36);
     },
     "early", false},
    {"a record untrue to the display",
     [](Scene& s) {
       s.BlankOn(38);
       s.set().frames = 6;
       s.set().missed = 0;
     },
     "the display presented 7", false},
    {"a record untrue where the display repainted off its pace about the set",
     [](Scene& s) {
       s.truth.refreshes[29].ns += 8'000'000;  // half a period late, a compositor held up
       s.BlankOn(38);
       s.set().frames = 6;
       s.set().missed = 0;
     },
     nullptr, true},
    {"measured by the timer after the display fell out of step",
     [](Scene& s) {
       s.truth.refreshes[29].ns += 8'000'000;
       s.OnTheTimerAfterLeaving();
     },
     nullptr, true},
    {"measured by the timer, the display out of step 30 s before",
     [](Scene& s) {
       s.LogBegunEarlier(45, 30);
       s.OnTheTimerAfterLeaving();
     },
     nullptr, true},
    {"measured by the timer, the display in step for the 41 s before",
     [](Scene& s) {
       s.LogBegunEarlier(45, 42);
       s.OnTheTimerAfterLeaving();
     },
     "measured by the timer", false},
    {"measured by the timer after five of sixteen repaints 1.5 ms off the grid",
     [](Scene& s) {
       for (long n : {20, 24, 27}) s.truth.refreshes[n].ns += 1'500'000;  // six steps off
       s.OnTheTimerAfterLeaving();
     },
     nullptr, true},
    {"measured by the timer after two repaints 1.5 ms off the grid",
     [](Scene& s) {
       for (long n : {20, 27}) s.truth.refreshes[n].ns += 1'500'000;  // four steps off
       s.OnTheTimerAfterLeaving();
     },
     "measured by the timer", false},
    {"measured by the timer on a display in step", [](Scene& s) { s.OnTheTimerAfterLeaving(); },
     "measured by the timer", false},
    {"ended at its deadline, the display having stopped presenting",
     [](Scene& s) {
       s.TimedOut();
       s.truth.refreshes.resize(31);  // none after the hand-over
     },
     nullptr, true},
    {"ended at its deadline on a display in step", [](Scene& s) { s.TimedOut(); },
     "ended at its deadline", false},
    {"a count planned wrong",
     [](Scene& s) {
       s.set().planned = 7;
       s.BlankOn(38);
     },
     "planned 7 refreshes", false},
    {"half-way between two counts the shorter", [](Scene& s) { s.HalfWayTheShorter(); },
     "planned 7 refreshes", false},
    {"half-way between two counts the shorter, kept from a view before the run",
     [](Scene& s) {
       s.HalfWayTheShorter();
       s.views.planned_before = {{125, 7}};
     },
     nullptr, false},
    {"half-way between two counts the shorter, another the view before the run",
     [](Scene& s) {
       s.HalfWayTheShorter();
       s.views.planned_before = {{125, 8}};
     },
     "planned 7 refreshes", false},
    {"a period learnt 0.6 % short", [](Scene& s) { s.set().period_ms *= 0.994; },
     "planned with a period", false},
    {"a period learnt 0.6 % short, the client deaf about the set, the display's dates in step",
     [](Scene& s) {
       s.ClientDeafFrom20To50();
       s.set().period_ms *= 0.994;
     },
     "planned with a period", false},
    {"a period learnt 0.6 % short, the client deaf about the set, the display's dates off pace",
     [](Scene& s) {
       s.ClientDeafFrom20To50();
       s.views.news[3].refresh.ns += 6'000'000;  // refresh 34, as the display told the program
       s.set().period_ms *= 0.994;
     },
     nullptr, true},
    {"a period learnt from the steps of a compositor that repaints late now and then",
     [](Scene& s) {
       s.RepaintsLateEvery(3, 1'000'000);
       s.truth.period_ms = s.truth.PeriodBetween(INT64_MIN, INT64_MAX);
     },
     nullptr, true},
    {"a period learnt 0.6 % short, the client deaf about the set, the display's dates wandering",
     [](Scene& s) {
       s.ClientDeafFrom20To50();
       // refreshes 32 to 36, as the display told the program: 2 ms early or late in turn
       for (int i = 1; i <= 5; ++i) s.views.news[i].refresh.ns += i % 2 ? 2'000'000 : -2'000'000;
       s.set().period_ms *= 0.994;
     },
     nullptr, true},
    {"a set another took the place of, judged about its own time",
     [](Scene& s) {
       s.set().replaced = true;  // no blank: the next set's onset ended it
       s.set().offset_handed_ns = 0;
       // Later in the log the compositor's pace slows by 5 %, and its mean over the log with
       // it: the period about the set is the one to judge by.
       for (long n = 45; n <= 80; ++n) s.truth.refreshes[n].ns += (n - 44) * 833'000;
       s.truth.period_ms = s.truth.PeriodBetween(INT64_MIN, INT64_MAX);
     },
     nullptr, false},
    {"on its plan on X11", [](Scene& s) { s.OnX11(); }, nullptr, false},
    {"an onset on X11 dated a refresh late",
     [](Scene& s) {
       s.OnsetOnX11ARefreshLate();  // the count rounded up
       s.views.counted = {{timing::Shown::Words, s.set().onset_handed_ns + 200'000, {0, 0}}};
     },
     "onset dated 1 refreshes after", false},
    {"an onset on X11 dated a refresh late, the count its answer gave dated before the words",
     [](Scene& s) {
       // Xvfb dates the answer by the moment it was asked: the count rounded up all the same.
       s.OnsetOnX11ARefreshLate();
       const std::int64_t asked = s.set().onset_handed_ns + 100'000;
       s.views.counted = {{timing::Shown::Words, asked + 100'000, {asked, 1031}}};
     },
     "onset dated 1 refreshes after", false},
    {"an onset on X11 dated a refresh late, Xwayland's count for the window ahead of the client's",
     [](Scene& s) {
       // Xwayland counts each window apart: the program's window's reached 31 before the
       // words were seen, the client's window's 6 ms after.
       s.OnsetOnX11ARefreshLate();
       s.truth.xwayland = true;
       const std::int64_t asked = s.set().onset_handed_ns + 100'000;
       s.views.counted = {{timing::Shown::Words, asked + 100'000, {asked - 50'000, 1031}}};
     },
     nullptr, true},
    {"an onset on X11 dated a refresh late, the server held back before its answer",
     [](Scene& s) {
       // Xwayland on a busy machine: the words taken at once, the question behind them
       // answered only after refresh 31.
       s.OnsetOnX11ARefreshLate();
       s.views.counted = {{timing::Shown::Words, At(31) + 400'000, {At(31), 1031}}};
     },
     nullptr, true},
    {"an onset on X11 dated a refresh late, the program held back after its paint",
     [](Scene& s) {
       s.set().onset_handed_ns = At(31) + 3'000'000;  // the clock read 3.3 ms after the words
       s.DatedFrom32();
       s.OnX11(31, 38);
       s.truth.changes[0].arrival = At(30) + 16'000'000;
     },
     nullptr, true},
    {"an onset on X11 held back after its paint, and a paint that stalls the blank",
     [](Scene& s) {
       s.set().onset_handed_ns = At(31) + 3'000'000;
       s.DatedFrom32();
       s.set().offset_handed_ns += 3 * kPeriodNs;
       s.set().offset_ns = At(41);
       s.set().frames = 9;
       s.set().missed = 3;
       auto& news = s.views.news;
       news.erase(std::remove_if(news.begin(), news.end(),
                                 [](const News& h) { return h.what == timing::Shown::Blank; }),
                  news.end());
       s.Hear(41, timing::Shown::Blank);
       s.OnX11(31, 41);
       s.truth.changes[0].arrival = At(30) + 16'000'000;
     },
     "a paint stalled", false},
    {"an onset on X11 dated a refresh late, the program held back 20 ms after its paint",
     [](Scene& s) {
       s.set().onset_handed_ns = At(30) + 30'000'000;  // the words were seen at 10.3 ms
       s.DatedFrom32();
       s.OnX11(31, 38);
       s.truth.changes[0].arrival = At(30) + 10'300'000;
     },
     nullptr, true},
    {"an onset on X11 taken by the server as a refresh came, dated the next",
     [](Scene& s) {
       // Xwayland: the words handed over 4 ms before refresh 31, taken by the server as
       // it heard of the refresh and seen just after it, first in the server's order.
       s.set().onset_handed_ns = At(31) - 4'000'000;
       s.DatedFrom32();
       s.OnX11(31, 38);
       s.truth.changes[0].arrival = At(31) + 300'000;
     },
     nullptr, false},
    {"an onset on X11 seen just before a refresh the server dated late",
     [](Scene& s) {
       // Xvfb on a busy machine: refresh 31 dated 1.5 ms after its pace, 3.2 ms after the
       // words were seen; by its pace it came within 2 ms of them, as the program took it.
       s.set().onset_handed_ns = At(31) - 2'000'000;
       s.DatedFrom32();
       s.OnX11(31, 38);
       s.truth.refreshes[31].ns += 1'500'000;
       s.truth.refreshes[31].arrival += 1'500'000;
     },
     nullptr, false},
    {"a blank on X11 within 2 ms of a refresh, seen before it", [](Scene& s) { s.OnX11(31, 36); },
     nullptr, false},
    {"an onset on X11 at a refresh the logger's count dated just before the hand-over",
     [](Scene& s) {
       s.set().onset_handed_ns = At(31) + 900'000;  // the program's window's count: after it
       s.OnX11(32, 37);
       s.truth.changes[0].arrival = At(31) + 1'200'000;
     },
     nullptr, false},
    {"an onset on X11 at a refresh well before the hand-over",
     [](Scene& s) {
       s.set().onset_handed_ns = At(31) + 5'000'000;
       s.OnX11(32, 37);
     },
     "before the set was handed", false},
    {"an onset before the set was handed over",
     [](Scene& s) { s.set().onset_handed_ns = At(31) + 1000; }, "before the set was handed", false},
    {"an onset at a time the display presented nothing",
     [](Scene& s) { s.set().onset_ns = At(31) + 8'000'000; }, "at no refresh the display", false},
    {"an onset on X11 at a refresh the client's count skipped, its tick late",
     [](Scene& s) {
       // Xwayland on a busy machine: the client's window's count went from 30 to 32 in a
       // step of 25 ms, the program's window's through 31.
       s.OnX11(31, 37);
       auto& refreshes = s.truth.refreshes;
       refreshes[32].ns -= 8'000'000;
       refreshes[32].arrival -= 8'000'000;
       refreshes.erase(refreshes.begin() + 31);
       --s.truth.changes[1].next;  // the blank's refresh, 37, one place earlier now
     },
     nullptr, true},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class Judge : public ::testing::TestWithParam<Case> {};

TEST_P(Judge, FindsTheProgramsFaultsAndRecordsTheDisplays) {
  Scene scene;
  GetParam().make(scene);
  const FrameCheck check = CheckFrameViews(scene.views, scene.truth);
  ASSERT_EQ(check.exposures, 1);
  if (GetParam().fault) {
    ASSERT_EQ(check.faults.size(), 1u) << "no fault found";
    EXPECT_NE(check.faults[0].find(GetParam().fault), std::string::npos) << check.faults[0];
  } else {
    EXPECT_TRUE(check.faults.empty()) << check.faults[0];
  }
  EXPECT_EQ(check.late, GetParam().late ? 1 : 0) << (check.notes.empty() ? "" : check.notes[0]);
  EXPECT_EQ(check.on_plan, !GetParam().fault && !GetParam().late ? 1 : 0);
}

// A case's words as a test's name: "on its plan" is OnItsPlan.
template <typename C>
std::string NameOf(const ::testing::TestParamInfo<C>& info) {
  std::string name;
  bool up = true;
  for (const char* c = info.param.what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      up = false;
    } else {
      up = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sets, Judge, ::testing::ValuesIn(kCases), NameOf<Case>);

// Sets timed by the view timer: short of the view time or long by half a refresh is the
// program's; shown longer because the display was late is recorded.
struct TimerCase {
  const char* what;
  double timed_ms;       // the timer's time on view
  double blank_wait_ms;  // from the blank's hand-over to the refresh that showed it
  const char* fault;
  bool late;
  double woke_late_ms;   // a thread of the machine's own woken that late as the view ended
  double waited_ms = 0;  // the program's thread kept waiting for a processor as it ended
  // Sampled ready to run from before the view's due end to the blank, and off a processor
  // that long of it (-1: not sampled)
  double held_ms = -1;
  // Sampled asleep from before the view's due end, to wake that long after it (-1: not
  // sampled), and seen asleep that long past it
  double asked_ms = -1;
  double asleep_past_ms = 0;
};

const TimerCase kTimerCases[] = {
    {"on time", 100.1, 5, nullptr, false, 0},
    {"short of the view time", 98.5, 5, "by the timer", false, 0},
    {"long by more than half a refresh", 109, 5, "by the timer", false, 0},
    {"long by more than half a refresh, the machine as late with a thread of its own", 109, 5,
     nullptr, true, 8.5},
    {"long by more than the machine was late with a thread of its own", 109, 5, "by the timer",
     false, 3},
    {"long by more than half a refresh, the program's thread kept waiting as long", 109, 5, nullptr,
     true, 0, 8.5},
    {"long by more than the program's thread was kept waiting", 109, 5, "by the timer", false, 0,
     3},
    {"the display late with the blank", 100.1, 50, nullptr, true, 0},
    {"long by more than half a refresh, the program's thread ready but held off a processor as "
     "long",
     109, 5, nullptr, true, 0, 0, 8.5},
    {"long by more than the program's thread was held off a processor", 109, 5, "by the timer",
     false, 0, 0, 3},
    {"long by more than half a refresh, the program's thread running all the while", 109, 5,
     "by the timer", false, 0, 0, 0},
    {"long by more than half a refresh, the program's thread left asleep as long past the end "
     "it asked for",
     109, 5, nullptr, true, 0, 0, -1, 0, 8.5},
    {"long by more than the program's thread was left asleep past the end it asked for", 109, 5,
     "by the timer", false, 0, 0, -1, 0, 3},
    {"long by more than half a refresh, the program's thread asleep to an end it asked too late",
     109, 5, "by the timer", false, 0, 0, -1, 6, 2.5},
};

void PrintTo(const TimerCase& c, std::ostream* out) {
  *out << c.what;
}

class TimerJudge : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerJudge, FindsTheTimersFaultsAndRecordsTheDisplays) {
  const TimerCase& c = GetParam();
  Truth truth;
  for (long n = 0; n <= 80; ++n) truth.refreshes.push_back({At(n), n, At(n) + kNewsNs, 0});
  truth.presents = true;
  truth.period_ms = kPeriodMs;
  timing::ExposureRecord r;
  r.view_ms = 100;
  r.onset_handed_ns = r.onset_ns = At(30) + 2'000'000;
  r.offset_handed_ns = r.offset_ns = r.onset_ns + static_cast<std::int64_t>(c.timed_ms * 1e6);
  r.ended = true;
  // The display refreshes next that long after the blank's hand-over.
  const auto shown = r.offset_handed_ns + static_cast<std::int64_t>(c.blank_wait_ms * 1e6);
  auto& refreshes = truth.refreshes;
  refreshes.erase(std::remove_if(refreshes.begin(), refreshes.end(),
                                 [&](const Truth::Refresh& f) {
                                   return f.ns > r.offset_handed_ns && f.ns <= shown;
                                 }),
                  refreshes.end());
  const auto next =
      std::upper_bound(refreshes.begin(), refreshes.end(), shown,
                       [](std::int64_t ns, const Truth::Refresh& f) { return ns < f.ns; });
  refreshes.insert(next, {shown, 0, shown + kNewsNs, 0});
  FrameViews views;
  views.records.push_back(r);
  if (c.woke_late_ms > 0) {
    const std::int64_t due = r.onset_ns + 100'000'000;
    views.late_wakes.push_back({due + 1'000'000, static_cast<std::int64_t>(c.woke_late_ms * 1e6)});
  }
  if (c.waited_ms > 0) {
    // in two parts, about the view's end
    const std::int64_t due = r.onset_ns + 100'000'000;
    const auto half = static_cast<std::int64_t>(c.waited_ms * 1e6 / 2);
    views.program_waits = {
        {due - 20'000'000, 5'000'000}, {due + 1'000'000, half}, {due + 4'000'000, half}};
  }
  if (c.held_ms >= 0) {
    // each millisecond from 2 ms before the view's due end to the blank, never blocked
    const std::int64_t due = r.onset_ns + 100'000'000;
    const std::int64_t from = due - 2'000'000, span = r.offset_ns - from;
    const double ran_share = 1 - c.held_ms * 1e6 / static_cast<double>(span);
    for (std::int64_t at = from; at <= r.offset_ns; at += 1'000'000) {
      views.thread.push_back({at, static_cast<std::int64_t>((at - from) * ran_share), -1});
    }
  }
  if (c.asked_ms >= 0) {
    // each millisecond from 2 ms before the view's due end, asleep to the time it asked for
    // and on past it, then running until the blank
    const std::int64_t due = r.onset_ns + 100'000'000;
    const auto asked = due + static_cast<std::int64_t>(c.asked_ms * 1e6);
    const auto woke = asked + static_cast<std::int64_t>(c.asleep_past_ms * 1e6);
    for (std::int64_t at = due - 2'000'000; at <= r.offset_ns; at += 1'000'000) {
      if (at < woke)
        views.thread.push_back({at, 0, 230, asked});
      else
        views.thread.push_back({at, at - woke, -1});
    }
  }
  const FrameCheck check = CheckTimerViews(views, truth);
  if (c.fault) {
    ASSERT_EQ(check.faults.size(), 1u) << "no fault found";
    EXPECT_NE(check.faults[0].find(c.fault), std::string::npos) << check.faults[0];
  } else {
    EXPECT_TRUE(check.faults.empty()) << check.faults[0];
  }
  EXPECT_EQ(check.late, c.late ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, TimerJudge, ::testing::ValuesIn(kTimerCases), NameOf<TimerCase>);

}  // namespace
}  // namespace bench

// A count that changed within a run follows the display only where the display's own pace
// moved the way the count went, to where the new count is the nearest.
TEST(PaceMovedTheCount, OnlyAMoveOfTheDisplaysPaceTheWayTheCountWentToWhereItIsTheNearest) {
  const struct {
    double before, now;
    int count_before, count;
    bool followed;
  } cases[] = {
      {16.185, 16.175, 86, 87, true},   // 86.50 to 86.55 refreshes at 1400 ms
      {16.180, 16.198, 87, 86, true},   // 86.53 to 86.43: sway's headless pace drifting
      {16.200, 16.190, 86, 87, false},  // 86.42 to 86.47: 86 is still the nearest
      {16.185, 16.175, 87, 86, false},  // the count went against the pace
      {16.185, 16.185, 86, 87, false},  // the pace stood still
      {0, 16.175, 86, 87, false},       // no pace known before
      {16.185, 16.175, 87, 87, false},  // no change
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bench::PaceMovedTheCount(1400, c.before, c.now, c.count_before, c.count), c.followed)
        << c.before << " to " << c.now << " ms, " << c.count_before << " to " << c.count;
  }
}
