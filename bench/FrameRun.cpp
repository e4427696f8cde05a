#include "FrameRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "timing/FrameClock.h"
#include "ui/Velmu1.h"

namespace bench {

namespace {

void PostAnswer(QWidget* box) {
  const QString text = QStringLiteral("y");
  QCoreApplication::postEvent(box,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, text));
  QCoreApplication::postEvent(box,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, text));
}

// The refreshes reported, each once, in order of time.
struct Refreshes {
  std::vector<timing::Refresh> list;

  explicit Refreshes(std::vector<timing::Refresh> reported) {
    std::sort(reported.begin(), reported.end(),
              [](const timing::Refresh& a, const timing::Refresh& b) { return a.ns < b.ns; });
    for (const timing::Refresh& r : reported) {
      if (list.empty() || list.back().ns != r.ns) list.push_back(r);
    }
  }
  // The refresh reported within 50 µs of `ns`.
  long Find(std::int64_t ns) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (std::llabs(list[i].ns - ns) <= 50'000) return static_cast<long>(i);
    }
    return -1;
  }
};

std::string CheckOne(const timing::ExposureRecord& r, const Refreshes& refreshes) {
  std::ostringstream fault;
  if (!r.in_frames) return "measured by the timer, not in refreshes";
  if (!r.ended) return "never ended";
  if (r.discarded) return "discarded by the display system";
  // The nearest whole number (a half-way view time may go either way).
  const double due = r.view_ms / r.period_ms;
  if (r.planned < 1 || (std::fabs(r.planned - due) > 0.55 && r.planned != 1)) {
    fault << "planned " << r.planned << " refreshes for " << due;
    return fault.str();
  }
  if (r.missed != 0 || r.frames != r.planned) {
    fault << r.frames << " refreshes on view, " << r.planned << " planned";
    return fault.str();
  }
  // Where the display counts its refreshes, the count says how many passed (the news of
  // some may not have been asked for, when the program was busy); elsewhere each refresh
  // from onset to offset must have been reported, one period after the last.
  if (r.onset_seq != 0) {
    if (r.offset_seq - r.onset_seq != static_cast<std::uint64_t>(r.planned)) {
      fault << "the refresh count moved by " << r.offset_seq - r.onset_seq << ", " << r.planned
            << " planned";
      return fault.str();
    }
    return {};
  }
  const long onset = refreshes.Find(r.onset_ns), offset = refreshes.Find(r.offset_ns);
  if (onset < 0 || offset < 0) return "onset or offset is no refresh reported";
  if (offset - onset != r.planned) {
    fault << offset - onset << " refreshes presented from onset to offset, " << r.planned
          << " planned";
    return fault.str();
  }
  const auto& list = refreshes.list;
  std::int64_t sum = 0;
  for (long i = onset; i < offset; ++i) {
    const double interval_ms = (list[i + 1].ns - list[i].ns) / 1e6;
    if (std::fabs(interval_ms - r.period_ms) > 0.25 * r.period_ms) {
      fault << "a refresh " << interval_ms << " ms after the last, the period being " << r.period_ms
            << " ms";
      return fault.str();
    }
    sum += list[i + 1].ns - list[i].ns;
  }
  if (std::llabs((r.offset_ns - r.onset_ns) - sum) > 100'000) {
    fault << "on view " << (r.offset_ns - r.onset_ns) / 1e6 << " ms, its refreshes sum to "
          << sum / 1e6 << " ms";
    return fault.str();
  }
  return {};
}

}  // namespace

bool WaitForFrameClock(velm::TVELMf1& form, int ms) {
  timing::FrameClock* clock = form.WordsExposure().Frames();
  for (int waited = 0; waited < ms; waited += 10) {
    if (clock && clock->Paces()) return true;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return clock && clock->Paces();
}

FrameViews RunFrameViews(velm::TVELMf1& form, std::uint32_t view_ms, int sets) {
  FrameViews views;
  timing::FrameClock* clock = form.WordsExposure().Frames();
  clock->on_presented = [&views](timing::Shown, const timing::Refresh& r) {
    views.presented.push_back(r);
  };
  form.Timer1.SetInterval(view_ms);
  const auto& records = form.WordsExposure().Records();
  const std::size_t first = records.size();
  std::mt19937 gen(view_ms);
  std::size_t answered = 0;  // the records there were at the last answer
  bool going = false;
  QEventLoop loop;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::size_t count = records.size();
    const bool ended = count > 0 && records.back().ended;
    if (count - first >= static_cast<std::size_t>(sets) && ended) {
      loop.quit();
    } else if (!form.State().RoundRunning && !going) {
      going = true;  // the round is over (or not begun): the learner starts the next
      QTimer::singleShot(20, &loop, [&form, &going] {
        form.buGoClick(nullptr);
        going = false;
      });
    } else if (ended && answered != count && form.eAns.Enabled()) {
      answered = count;  // the question is asked: the learner answers a little later
      QTimer::singleShot(5 + static_cast<int>(gen() % 20), &loop,
                         [&form] { PostAnswer(form.eAns.LineEdit()); });
    }
  });
  watch.start(1);
  loop.exec();
  clock->on_presented = nullptr;
  views.records.assign(records.begin() + static_cast<long>(first), records.end());
  return views;
}

FrameCheck CheckFrameViews(const FrameViews& views) {
  const Refreshes refreshes(views.presented);
  FrameCheck check;
  for (std::size_t i = 0; i < views.records.size(); ++i) {
    const timing::ExposureRecord& r = views.records[i];
    ++check.exposures;
    check.missed += r.missed;
    if (r.discarded) ++check.discarded;
    const std::string fault = CheckOne(r, refreshes);
    if (fault.empty()) {
      ++check.on_plan;
    } else {
      check.faults.push_back("set " + std::to_string(i + 1) + " of " + std::to_string(r.view_ms) +
                             " ms: " + fault);
    }
  }
  return check;
}

void Add(FrameCheck& to, const FrameCheck& from) {
  to.exposures += from.exposures;
  to.on_plan += from.on_plan;
  to.missed += from.missed;
  to.discarded += from.discarded;
  to.faults.insert(to.faults.end(), from.faults.begin(), from.faults.end());
}

}  // namespace bench
