// How long the words are really on view, and how soon an answer brings the next set:
// drives the real form through sets at several view times, reads the times from paint
// events of the words line and, on an X display given an exposure meter, from the
// screen itself, and prints the figures beside those of a plain Qt timer of Qt's
// default type doing the same show and hide, idle and with every core kept busy.
//
//   view_time_bench [EXPOSURE_METER [peers]]
//
// With a meter it also compares VELM, the plain Qt timer and a Tk peer from the screen
// alone, in blocks taken in turn, idle and busy; "peers" runs only that comparison.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "OutsideMeter.h"
#include "PaintClock.h"
#include "Stats.h"
#include "TkPeer.h"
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

// Keeps every core busy for as long as it lives (and never longer than a quarter of an hour).
class Load {
 public:
  Load() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      threads_.emplace_back([this] {
        const auto give_up = Clock::now() + std::chrono::minutes(15);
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

// One program timed from the screen in the interleaved comparison: runs a block of sets
// and returns each one's time on view as the screen showed it.
struct Peer {
  const char* name;
  std::function<std::vector<double>(int view_ms, int sets)> run;
};

std::vector<double> Onscreen(OutsideMeter& meter, const std::vector<Span>& spans) {
  QThread::msleep(60);  // the last blank reaches the meter's report
  return meter.OnScreen(spans);
}

Peer VelmPeer(velm::TVELMf1& form, OutsideMeter& meter) {
  return {"VELM", [&form, &meter](int view_ms, int sets) {
            return Onscreen(meter, RunForm(form, view_ms, sets).exposures);
          }};
}

Peer PlainPeer(velm::TVELMf1& form, OutsideMeter& meter) {
  return {"plain Qt", [&form, &meter](int view_ms, int sets) {
            return Onscreen(meter, RunBaseline(WordsLabel(form), view_ms, sets));
          }};
}

Peer TkPeerOf(TkPeer& tk, OutsideMeter& meter) {
  return {"Tk", [&tk, &meter](int view_ms, int sets) {
            const Clock::time_point from = Clock::now();
            if (!tk.Run(sets, view_ms)) return std::vector<double>{};
            const std::vector<double> out = meter.OnScreenBetween(from, Clock::now());
            // The window it covered paints itself again before the next block.
            QCoreApplication::processEvents();
            return out;
          }};
}

struct PeerSeries {
  int view_ms, sets, block;
};
constexpr PeerSeries kPeerSeries[] = {{100, 248, 4}, {250, 60, 4}, {1400, 20, 2}};

std::string Busy(const Load& load) {
  return std::to_string(load.Threads()) + " busy threads";
}

std::string LoadAverage() {
  std::string text;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    char line[64] = "";
    if (std::fgets(line, sizeof line, f)) text = line;
    std::fclose(f);
  }
  return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

// Every peer runs its sets in short blocks taken in turn, with the order rotating, so
// that each sees the same conditions of the machine; errors are read from the screen.
void ComparePeers(const std::vector<Peer>& peers, const char* condition) {
  std::printf("interleaved on the screen, %s (load %s): exposure - view time (ms)\n", condition,
              LoadAverage().c_str());
  for (const PeerSeries& s : kPeerSeries) {
    std::vector<std::vector<double>> errors(peers.size());
    for (int done = 0, turn = 0; done < s.sets; done += s.block, ++turn) {
      const int sets = std::min(s.block, s.sets - done);
      for (std::size_t i = 0; i < peers.size(); ++i) {
        const std::size_t who = (i + turn) % peers.size();
        for (double ms : peers[who].run(s.view_ms, sets)) errors[who].push_back(ms - s.view_ms);
      }
    }
    for (std::size_t who = 0; who < peers.size(); ++who) {
      const Summary e = Summarise(errors[who]);
      std::printf("  %-10s %5d ms %4zu sets  median %+6.2f  p99 %+6.2f  mean %+6.2f  max %+6.2f\n",
                  peers[who].name, s.view_ms, e.count, e.median, e.p99, e.mean, e.max);
    }
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGPIPE, SIG_IGN);  // a peer that has gone is reported, not fatal
  vcl::TApplication application(velm::kProgramName);
  application.CreateForm(velm::VELMf1);
  velm::TVELMf1& form = *velm::VELMf1;
  form.Show();
  std::printf("platform: %s, %u cores\n", qPrintable(QGuiApplication::platformName()),
              std::thread::hardware_concurrency());
  const bool peers_only = argc > 2 && std::string(argv[2]) == "peers";

  std::unique_ptr<bench::OutsideMeter> meter;
  if (argc > 1 && QGuiApplication::platformName() == "xcb") {
    for (int i = 0; i < 400 && !form.Window()->windowHandle()->isExposed(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    meter = std::make_unique<bench::OutsideMeter>(argv[1], bench::WordsLabel(form));
    QThread::msleep(200);  // the meter has read the screen once
  }
  if (!peers_only) {
    bench::MeasureExposures(form, "idle", meter.get());
    bench::Load load;
    bench::MeasureExposures(form, bench::Busy(load).c_str(), meter.get());
  }

  if (meter) {
    bench::TkPeer tk(VELM_BENCH_TK_PEER, bench::WordsLabel(form));
    std::vector<bench::Peer> peers = {bench::VelmPeer(form, *meter),
                                      bench::PlainPeer(form, *meter)};
    if (tk.Ready()) {
      peers.push_back(bench::TkPeerOf(tk, *meter));
    } else {
      std::printf("no Tk peer: wish did not start\n");
    }
    bench::ComparePeers(peers, "idle");
    bench::Load load;
    bench::ComparePeers(peers, bench::Busy(load).c_str());
  }
  if (peers_only) return 0;

  const bench::FormRun run = bench::RunForm(form, 20, bench::kLatencySets);
  const bench::Summary latency = bench::Summarise(run.latencies);
  std::printf("answer latency - key press reaching the answer box to the next set painted:\n");
  std::printf("  %zu answers  median %.3f ms  max %.3f ms\n", latency.count, latency.median,
              latency.max);
  return 0;
}
