// How long the words are really on view, and how soon an answer brings the next set:
// drives the real form through sets at several view times, reads the times from paint
// events of the words line and, on an X display given an exposure meter, from the
// screen itself, and prints the figures beside those of a plain Qt timer of Qt's
// default type doing the same show and hide, idle and with every core kept busy.
//
//   view_time_bench [EXPOSURE_METER]
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "OutsideMeter.h"
#include "PaintClock.h"
#include "Stats.h"
#include "app/Program.h"
#include "ui/Velmu1.h"

namespace bench {
namespace {

struct Series {
  int view_ms;
  int sets;
};
constexpr Series kSeries[] = {{100, 50}, {250, 50}, {1400, 50}};
constexpr int kLatencySets = 230;  // 20 sets a round bring 19 timed answers: over 200 in all

QLabel* WordsLabel(velm::TVELMf1& form) {
  return static_cast<QLabel*>(form.laDispWords.Widget());
}

void PostKey(QWidget* to, char key) {
  const QString text{QLatin1Char(key)};
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, text));
  QCoreApplication::postEvent(to,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, text));
}

// Records key presses reaching the answer box.
class KeyClock : public QObject {
 public:
  explicit KeyClock(QWidget* box) { box->installEventFilter(this); }
  Clock::time_point last;
  bool pending = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      last = Clock::now();
      pending = true;
    }
    return false;
  }
};

// Runs rounds on the real form until `sets` sets have been on view; returns the
// exposures (ms) and, for each answer, the time from key press to the next set painted.
struct FormRun {
  std::vector<Span> exposures;
  std::vector<double> latencies;
};

FormRun RunForm(velm::TVELMf1& form, int view_ms, int sets) {
  FormRun run;
  form.Timer1.SetInterval(static_cast<std::uint32_t>(view_ms));
  QLineEdit* box = form.eAns.LineEdit();
  PaintClock paints(WordsLabel(form));
  KeyClock keys(box);
  std::mt19937 gen(view_ms);
  bool on_view = false;
  Clock::time_point shown;

  // Where the round stands tells what a paint shows: outside a round, the words line
  // holds the window's first text or the round's end, never a set.
  paints.on_paint = [&](const PaintClock::Paint& p) {
    const velm::ExerciseState& round = form.State();
    if (!round.RoundRunning) {
      if (round.NumDone < velm::RoundLength) return;
      // The round is over: the learner starts the next.
      QTimer::singleShot(10, [&form, &keys] {
        keys.pending = false;  // no answer waits for the first set of a round
        form.buGoClick(nullptr);
      });
      return;
    }
    if (!p.text.isEmpty() && !on_view) {
      on_view = true;
      shown = p.at;
      if (keys.pending) run.latencies.push_back(Ms(p.at - keys.last));
      keys.pending = false;
    } else if (p.text.isEmpty() && on_view) {
      on_view = false;
      run.exposures.push_back({shown, p.at});
      if (static_cast<int>(run.exposures.size()) >= sets) {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return;
      }
      // The learner answers a little after the question appears.
      QTimer::singleShot(5 + static_cast<int>(gen() % 15), [box] { PostKey(box, 'y'); });
    }
  };
  QTimer::singleShot(20, [&form] { form.buGoClick(nullptr); });
  QApplication::exec();
  form.Timer1.SetEnabled(false);
  paints.on_paint = nullptr;
  return run;
}

// The same show and hide on the same label with a plain QTimer of the default type.
std::vector<Span> RunBaseline(QLabel* label, int view_ms, int sets) {
  std::vector<Span> exposures;
  PaintClock paints(label);
  QTimer timer;  // Qt::CoarseTimer unless told otherwise
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [label] { label->setText(QString()); });
  bool on_view = false;
  Clock::time_point shown;
  auto show = [label, &timer, view_ms] {
    label->setText(" fox sea dog");
    timer.start(view_ms);
  };
  paints.on_paint = [&](const PaintClock::Paint& p) {
    if (!p.text.isEmpty() && !on_view) {
      on_view = true;
      shown = p.at;
    } else if (p.text.isEmpty() && on_view) {
      on_view = false;
      exposures.push_back({shown, p.at});
      if (static_cast<int>(exposures.size()) >= sets) {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      } else {
        QTimer::singleShot(10, show);
      }
    }
  };
  QTimer::singleShot(20, show);
  QApplication::exec();
  paints.on_paint = nullptr;
  return exposures;
}

// Keeps every core busy for as long as it lives (and never longer than a few minutes).
class Load {
 public:
  Load() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      threads_.emplace_back([this] {
        const auto give_up = Clock::now() + std::chrono::minutes(5);
        volatile double x = 1;
        while (!stop_ && Clock::now() < give_up) {
          for (int k = 0; k < 10000; ++k) x = x * 1.0000001 + 1e-9;
        }
      });
    }
  }
  ~Load() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  std::size_t Threads() const { return threads_.size(); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

void PrintRow(const char* who, const char* where, int view_ms, const std::vector<double>& errors) {
  const Summary s = Summarise(errors);
  std::printf(
      "  %-8s %-7s %5d ms %4zu sets  mean %+7.3f  sd %6.3f  min %+7.3f  max %+7.3f  p99 %+7.3f\n",
      who, where, view_ms, s.count, s.mean, s.sd, s.min, s.max, s.p99);
}

std::vector<double> Errors(const std::vector<double>& on_view, int view_ms) {
  std::vector<double> errors;
  for (double ms : on_view) errors.push_back(ms - view_ms);
  return errors;
}

// Inside: from paint to paint. Outside: from the screen, when a meter watches it.
void PrintSpans(const char* who, int view_ms, const std::vector<Span>& spans, OutsideMeter* meter) {
  std::vector<double> inside;
  for (const Span& s : spans) inside.push_back(Ms(s.cleared - s.shown));
  PrintRow(who, "inside", view_ms, Errors(inside, view_ms));
  if (!meter) return;
  QThread::msleep(60);  // the last blank reaches the meter's report
  PrintRow("", "outside", view_ms, Errors(meter->OnScreen(spans), view_ms));
}

void MeasureExposures(velm::TVELMf1& form, const char* condition, OutsideMeter* meter) {
  std::printf("exposure - view time (ms), %s:\n", condition);
  for (const Series& s : kSeries) {
    PrintSpans("VELM", s.view_ms, RunForm(form, s.view_ms, s.sets).exposures, meter);
    PrintSpans("plain Qt", s.view_ms, RunBaseline(WordsLabel(form), s.view_ms, s.sets), meter);
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  vcl::TApplication application(velm::kProgramName);
  application.CreateForm(velm::VELMf1);
  velm::TVELMf1& form = *velm::VELMf1;
  form.Show();
  std::printf("platform: %s, %u cores\n", qPrintable(QGuiApplication::platformName()),
              std::thread::hardware_concurrency());

  std::unique_ptr<bench::OutsideMeter> meter;
  if (argc > 1 && QGuiApplication::platformName() == "xcb") {
    for (int i = 0; i < 400 && !form.Window()->windowHandle()->isExposed(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    meter = std::make_unique<bench::OutsideMeter>(argv[1], bench::WordsLabel(form));
    QThread::msleep(200);  // the meter has read the screen once
  }
  bench::MeasureExposures(form, "idle", meter.get());
  {
    bench::Load load;
    char condition[64];
    std::snprintf(condition, sizeof condition, "%zu busy threads", load.Threads());
    bench::MeasureExposures(form, condition, meter.get());
  }

  const bench::FormRun run = bench::RunForm(form, 20, bench::kLatencySets);
  const bench::Summary latency = bench::Summarise(run.latencies);
  std::printf("answer latency - key press reaching the answer box to the next set painted:\n");
  std::printf("  %zu answers  median %.3f ms  max %.3f ms\n", latency.count, latency.median,
              latency.max);
  return 0;
}
