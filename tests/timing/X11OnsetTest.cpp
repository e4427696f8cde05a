// On a real X server's Present (Xvfb's, which keeps a clock of its own, started by
// run-in-xvfb.sh): a hand-over at any moment of a period is told of at the first tick after
// it, dated on that tick, as a second client of the same server sees the ticks. The
// server's answer to "where is the count now" is the nearest tick, which in the second
// half of a period is the one still to come.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "platform/Application.h"
#include "timing/FrameSource.h"

namespace timing::test {
namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A client of its own that asks the server for every tick in turn, on a window of its own,
// and keeps each tick's count and time.
class TickLog {
 public:
  TickLog() : connection_(xcb_connect(nullptr, nullptr)) {
    const xcb_query_extension_reply_t* present =
        xcb_get_extension_data(connection_, &xcb_present_id);
    if (xcb_connection_has_error(connection_) || !present || !present->present) return;
    opcode_ = present->major_opcode;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection_, window_);
    xcb_present_select_input(connection_, xcb_generate_id(connection_), window_,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_present_notify_msc(connection_, window_, 0, 0, 0, 0);
    xcb_flush(connection_);
    reader_ = std::thread([this] { Read(); });
  }
  ~TickLog() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    xcb_disconnect(connection_);
  }
  bool Running() const { return reader_.joinable(); }

  // When tick `msc` came: the line laid along the earliest of the ticks logged. Xvfb dates
  // a tick when its timer runs, which a busy machine delays but never brings early, so the
  // earliest dates are the ticks' own. The line is the edge of their lower hull over the
  // middle of the log: below every date, and as close to all of them as a line can be, so
  // that a stretch of late dates does not tilt it (a fit through all of them would, and
  // then stand above the ticks' own dates at one end of the log).
  double When(std::uint64_t msc) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto [m0, t0] = ticks_.front();
    struct Point {
      double x, y;
    };
    std::vector<Point> hull;
    double mean_x = 0;
    for (const auto& [m, t] : ticks_) {
      const Point p{static_cast<double>(m - m0), static_cast<double>(t - t0)};
      mean_x += p.x / static_cast<double>(ticks_.size());
      while (hull.size() >= 2) {
        const Point &a = hull[hull.size() - 2], &b = hull.back();
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0) break;
        hull.pop_back();
      }
      hull.push_back(p);
    }
    std::size_t edge = 0;
    while (edge + 2 < hull.size() && hull[edge + 1].x < mean_x) ++edge;
    const Point &a = hull[edge], &b = hull[edge + 1];
    const double x = static_cast<double>(static_cast<std::int64_t>(msc - m0));
    return static_cast<double>(t0) + a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
  }
  std::size_t Size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return ticks_.size();
  }

 private:
  void Read() {
    while (!stop_) {
      xcb_generic_event_t* event = xcb_poll_for_event(connection_);
      if (!event) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == opcode_ &&
          generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        const auto* tick = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        // The first answer is where the count stands; each later one, a tick as it came.
        // Each tick is asked for three ahead: the server tells at once of a tick its count
        // (rounded to the nearest) has reached, dated as it was asked, which news that came
        // late and a tick asked for next would be.
        if (tick->serial > 0) {
          std::lock_guard<std::mutex> hold(lock_);
          ticks_.emplace_back(tick->msc, static_cast<std::int64_t>(tick->ust) * 1000);
          Ask(tick->msc + kAhead);
        } else {
          for (std::uint64_t ahead = 1; ahead <= kAhead; ++ahead) Ask(tick->msc + ahead);
        }
        xcb_flush(connection_);
      }
      std::free(event);
    }
  }

  void Ask(std::uint64_t msc) { xcb_present_notify_msc(connection_, window_, ++asked_, msc, 0, 0); }

  static constexpr std::uint64_t kAhead = 3;
  xcb_connection_t* connection_;
  std::uint32_t asked_ = 0;
  std::uint8_t opcode_ = 0;
  xcb_window_t window_ = 0;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::pair<std::uint64_t, std::int64_t>> ticks_;
};

struct Told : FrameSource::Sink {
  std::optional<Refresh> refresh;
  void Presented(Shown, const Refresh& r) override { refresh = r; }
  void Discarded(Shown) override {}
};

TEST(X11Onsets, AHandOverIsToldOfAtTheFirstTickAfterIt) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TickLog log;
  ASSERT_TRUE(log.Running()) << "no Present on this X server";
  Told told;
  const std::unique_ptr<FrameSource> source = MakeFrameSource(&window, told);
  if (!source) GTEST_SKIP() << "built without the X server's Present";

  const auto hand_over = [&] {
    told.refresh.reset();
    const std::int64_t at = NowNs();
    source->AfterHandOver(Shown::Frame);
    EXPECT_TRUE(vcl::test::WaitUntil([&] { return told.refresh.has_value(); }, 2000));
    return at;
  };
  for (int i = 0; i < 60; ++i) hand_over();  // back to back, as the frame clock first asks

  struct Onset {
    std::int64_t at;
    Refresh told;
  };
  std::vector<Onset> onsets;
  std::mt19937 gen(7);
  for (int i = 0; i < 90; ++i) {
    vcl::test::RunEventsFor(static_cast<int>(gen() % 40));
    const std::int64_t at = hand_over();
    if (told.refresh) onsets.push_back({at, *told.refresh});
  }
  ASSERT_GT(log.Size(), 100u);

  int judged = 0, early = 0, late = 0, dated_early = 0, dated_late = 0, held_back = 0;
  for (const Onset& onset : onsets) {
    // The first tick after the hand-over, by the other client's ticks; one within 1.5 ms of
    // the hand-over could go either way, and is not judged.
    std::uint64_t first = onset.told.seq - 3;
    while (log.When(first) <= static_cast<double>(onset.at)) ++first;
    const double before = static_cast<double>(onset.at) - log.When(first - 1);
    const double after = log.When(first) - static_cast<double>(onset.at);
    // Dated on its tick: never before it (news taken for the tick before the tick came).
    // Xvfb dates each answer when its timer for it runs, which a busy machine delays: a
    // date after the tick is the server's, counted, not the program's.
    // A busy machine now and then makes both clients' dates stray by a few milliseconds:
    // a few of them are let be, but never a date a quarter of a period early.
    const double off = static_cast<double>(onset.told.ns) - log.When(onset.told.seq);
    EXPECT_GT(off, -4e6) << "dated before its tick";
    if (off < -2e6) ++dated_early;
    if (off > 2e6) ++dated_late;
    // Where the server dated the tick late, the machine held it back, and its answers came
    // late too: the program's part cannot be told there.
    if (before < 1.5e6 || after < 1.5e6) continue;
    if (off > 2e6) {
      ++held_back;
      continue;
    }
    ++judged;
    if (onset.told.seq < first) ++early;
    if (onset.told.seq > first) ++late;
  }
  std::printf(
      "%d hand-overs judged: %d a tick early, %d a tick late; %zu told of, %d dated "
      "over 2 ms early, %d late by the server\n",
      judged, early, late, onsets.size(), dated_early, dated_late);
  EXPECT_LE(dated_early, static_cast<int>(onsets.size()) / 10);
  // Too few to judge only because the server dated them late: the machine's, not the
  // program's.
  if (judged < 40 && judged + held_back >= 40) {
    GTEST_SKIP() << "the machine held the X server back: it dated " << dated_late << " of "
                 << onsets.size() << " ticks over 2 ms late, " << held_back
                 << " of them otherwise judged";
  }
  EXPECT_GE(judged, 40);
  EXPECT_EQ(early, 0);
  // A busy machine can keep the server from answering before the next tick now and then;
  // the count rounded to the nearest tick made half of them late.
  EXPECT_LE(late, judged / 10);
}

}  // namespace
}  // namespace timing::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) {
    std::fprintf(stderr, "this test runs on an X server: start it with run-in-xvfb.sh\n");
    return 1;
  }
  vcl::TApplication application("x11_onset_tests");
  return RUN_ALL_TESTS();
}
