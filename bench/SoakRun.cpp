#include "SoakRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "timing/FrameClock.h"
#include "timing/FrameSource.h"
#include "ui/Velmu1.h"

namespace bench {

namespace {

using timing::Shown;

// What the display shows reaches whoever watches it (the learner).
std::function<void(Shown)> on_screen;

// Each hand-over is presented on the next refresh of a 60 Hz clock that moves only when
// asked, so that a view's refreshes take no real time. A display's own refresh count goes
// with it, as X11's Present gives one.
class SoakDisplay : public timing::FrameSource {
 public:
  explicit SoakDisplay(Sink& sink) : sink_(sink) {}

  void BeforeHandOver(Shown) override {}
  void AfterHandOver(Shown what) override {
    QMetaObject::invokeMethod(
        &context_, [this, what] { Present(what); }, Qt::QueuedConnection);
  }
  bool ReportsPaintsOnly() const override { return false; }
  bool RealRefresh() const override { return true; }

 private:
  void Present(Shown what) {
    ++refresh_.seq;
    refresh_.ns = static_cast<std::int64_t>(refresh_.seq * kSoakPeriodMs * 1e6);
    sink_.Presented(what, refresh_);
    if (on_screen) on_screen(what);
  }

  Sink& sink_;
  timing::Refresh refresh_{0, 1000};
  QObject context_;  // the news not yet given goes with the display
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The word a question asks about: Was "WORD" shown?
std::string AskedWord(const std::string& question) {
  const auto open = question.find('"'), close = question.rfind('"');
  if (open == std::string::npos || close <= open) return {};
  return question.substr(open + 1, close - open - 1);
}

bool AmongWords(const std::string& line, const std::string& word) {
  std::istringstream words(line);
  for (std::string shown; words >> shown;) {
    if (shown == word) return true;
  }
  return false;
}

void PostKey(QWidget* box, char key) {
  const QString text(QChar::fromLatin1(key));
  const auto code = static_cast<Qt::Key>(Qt::Key_A + (QChar::toUpper(key) - 'A'));
  const auto modifiers = QChar::isUpper(key) ? Qt::ShiftModifier : Qt::NoModifier;
  QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, code, modifiers, text));
  QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, code, modifiers, text));
}

// Plays the rounds: presses Go, reads the words as they reach the screen, answers each
// question as soon as the blank shows, and checks every set's record and every verdict.
//
// While it hands pixels over, the program may run the event loop's pending work nested
// (offscreen, it syncs with the window system), so what the learner posts may run before
// the handler that takes its answer has ended. So the learner looks at the verdict only
// when the next set reaches the screen, which the display tells once that handler is done,
// and at the end of a round waits until the round has visibly ended.
class Learner {
 public:
  Learner(velm::TVELMf1& form, long rounds, long warm_up_rounds)
      : form_(form), rounds_(rounds), warm_up_rounds_(warm_up_rounds) {}

  Soak Play() {
    on_screen = [this](Shown what) { OnScreen(what); };
    QTimer watch;  // a run that stops moving is a fault, not a hang
    long seen = -1;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (soak_.sets == seen) Fault("nothing moved for 30 s");
      seen = soak_.sets;
    });
    watch.start(30000);
    if (WaitForFrameClock()) {
      Later([this] { PressGo(); });
      loop_.exec();
    }
    on_screen = nullptr;
    return soak_;
  }

 private:
  bool WaitForFrameClock() {
    timing::FrameClock* clock = form_.WordsExposure().Frames();
    for (int waited = 0; waited < 5000 && !(clock && clock->Paces()); waited += 10) {
      QEventLoop pause;
      QTimer::singleShot(10, &pause, &QEventLoop::quit);
      pause.exec();
    }
    if (clock && clock->Paces()) return true;
    Fault("the frame clock learnt no period from the display system");
    return false;
  }

  void Later(std::function<void()> step) {
    QMetaObject::invokeMethod(&loop_, std::move(step), Qt::QueuedConnection);
  }

  void Fault(const std::string& what) {
    if (soak_.faults.empty()) {
      soak_.faults.push_back("round " + std::to_string(soak_.rounds + 1) + ", answer " +
                             std::to_string(done_ + 1) + ": " + what);
    }
    loop_.quit();
  }

  void PressGo() {
    if (!form_.buGo.Visible()) return Fault("no Go button to press");
    done_ = right_ = 0;
    static_cast<QAbstractButton*>(form_.buGo.Widget())->click();
  }

  void OnScreen(Shown what) {
    if (!soak_.faults.empty()) return;
    if (what == Shown::Words) {
      if (answered_) Judged(*answered_);
      words_ = form_.laDispWords.Caption();
    } else if (what == Shown::Blank) {
      Answer();
    }
  }

  // The set has left the screen and the question is asked.
  void Answer() {
    CheckRecord();
    const std::string word = AskedWord(form_.laQuestion.Caption());
    if (word.empty()) return Fault("no question asked: '" + form_.laQuestion.Caption() + "'");
    if (!form_.eAns.Enabled()) return Fault("the answer box is disabled at the question");
    const long n = soak_.sets;      // sets answered before this one
    const bool right = n % 5 != 2;  // four in five
    const bool yes = AmongWords(words_, word) == right;
    PostKey(form_.eAns.LineEdit(), n % 3 == 0 ? (yes ? 'Y' : 'N') : (yes ? 'y' : 'n'));
    answered_ = right;
    if (done_ + 1 == velm::RoundLength) Later([this] { RoundEnded(0); });
  }

  // The set just ended was counted in refreshes, for exactly those planned.
  void CheckRecord() {
    const auto& records = form_.WordsExposure().Records();
    if (records.empty()) return Fault("no record of the set");
    const timing::ExposureRecord& r = records.back();
    const int due = timing::FramePacer::FramesFor(r.view_ms, kSoakPeriodMs);
    std::ostringstream fault;
    if (!r.in_frames) {
      fault << "measured by the timer, not in refreshes";
    } else if (!r.ended || r.discarded || r.replaced) {
      fault << "not ended by its blank (ended " << r.ended << ", discarded " << r.discarded
            << ", replaced " << r.replaced << ")";
    } else if (r.planned != due || r.frames != r.planned || r.missed != 0) {
      fault << r.frames << " refreshes on view, " << r.planned << " planned, " << due << " due, "
            << r.missed << " missed";
    } else if (r.offset_seq - r.onset_seq != static_cast<std::uint64_t>(r.planned)) {
      fault << "the display's refresh count moved by " << r.offset_seq - r.onset_seq;
    }
    if (!fault.str().empty()) Fault(fault.str());
  }

  // The verdict on the answer given, and the count.
  void Judged(bool right) {
    answered_.reset();
    const int done = done_ + 1;
    const char* verdict =
        right ? "You got the previous one RIGHT!" : "Sorry, previous answer was wrong.";
    if (form_.State().NumDone != done || form_.laNumDone.Caption() != std::to_string(done)) {
      return Fault("Number Done reads " + form_.laNumDone.Caption());
    }
    if (form_.laRightWrong.Caption() != verdict) {
      return Fault("judged '" + form_.laRightWrong.Caption() + "', not '" + verdict + "'");
    }
    done_ = done;
    right_ += right;
    ++soak_.sets;
  }

  // After the round's last answer: once the round has ended, its score.
  void RoundEnded(int looks) {
    if (!soak_.faults.empty()) return;
    if (form_.State().RoundRunning || !form_.buGo.Visible()) {
      if (looks > 1000) return Fault("the round did not end at its last answer");
      return Later([this, looks] { RoundEnded(looks + 1); });
    }
    if (!answered_) return Fault("a set was shown after the round's last answer");
    Judged(*answered_);
    if (!soak_.faults.empty()) return;
    const std::string percent = std::to_string(100 * right_ / velm::RoundLength);
    if (form_.State().NumRight != right_ || form_.laPercentRight.Caption() != percent ||
        form_.eAns.Enabled()) {
      return Fault("the round ended with " + std::to_string(form_.State().NumRight) + " right, " +
                   form_.laPercentRight.Caption() + " %, not " + std::to_string(right_) + " and " +
                   percent);
    }
    ++soak_.rounds;
    if (soak_.rounds == warm_up_rounds_) warm_kb_ = ResidentKb();
    if (soak_.rounds == rounds_) {
      soak_.grew_kb = ResidentKb() - warm_kb_;
      loop_.quit();
      return;
    }
    PressGo();
  }

  velm::TVELMf1& form_;
  const long rounds_, warm_up_rounds_;
  Soak soak_;
  QEventLoop loop_;
  std::string words_;             // the set on the screen
  std::optional<bool> answered_;  // an answer given, right or wrong, its verdict not yet read
  int done_ = 0, right_ = 0;
  long warm_kb_ = 0;
};

}  // namespace

void UseSoakDisplay() {
  timing::SetFrameSourceMaker([](QWidget*, timing::FrameSource::Sink& sink) {
    return std::make_unique<SoakDisplay>(sink);
  });
}

Soak RunSoak(velm::TVELMf1& form, long rounds, long warm_up_rounds) {
  return Learner(form, rounds, warm_up_rounds).Play();
}

}  // namespace bench
