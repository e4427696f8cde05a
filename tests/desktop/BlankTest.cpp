// The words leave the screen the moment their view time ends: the paint that clears them
// waits for no answer from the X server, so a server held back by other programs cannot
// hold up the blank as well.
#include <QLabel>

#include <signal.h>

#include <chrono>
#include <thread>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using Clock = std::chrono::steady_clock;
using Blank = RealForm;

// Notes when the label is first painted without text.
class BlankPaint : public QObject {
 public:
  explicit BlankPaint(QLabel* label) : label_(label) { label->installEventFilter(this); }
  ~BlankPaint() override { label_->removeEventFilter(this); }
  Clock::time_point at{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint && label_->text().isEmpty() &&
        at == Clock::time_point{}) {
      at = Clock::now();
    }
    return false;
  }

 private:
  QLabel* label_;
};

// Stops the X server and, on a thread of its own, lets it go on after `length`.
class ServerPause {
 public:
  ServerPause(pid_t server, std::chrono::milliseconds length) : server_(server) {
    stopped_ = kill(server_, SIGSTOP) == 0;
    if (!stopped_) return;
    thread_ = std::thread([this, length] {
      std::this_thread::sleep_for(length);
      resumed_ = Clock::now();
      kill(server_, SIGCONT);
    });
  }
  ~ServerPause() { End(); }
  bool Stopped() const { return stopped_; }
  // Waits for the server to go on; gives back when it did.
  Clock::time_point End() {
    if (thread_.joinable()) thread_.join();
    return resumed_;
  }

 private:
  pid_t server_;
  bool stopped_ = false;
  Clock::time_point resumed_{};
  std::thread thread_;
};

TEST_F(Blank, TheWordsArePaintedAwayWithoutWaitingForTheXServer) {
  const int server = qEnvironmentVariableIntValue("VELM_TEST_X_SERVER_PID");
  if (server <= 0) GTEST_SKIP() << "run-in-xvfb.sh names the X server";
  form->buGoClick(nullptr);
  ASSERT_FALSE(form->laDispWords.Caption().empty());
  Settle();  // the words are on the screen and nothing waits to be sent

  BlankPaint blank(static_cast<QLabel*>(form->laDispWords.Widget()));
  ServerPause pause(server, std::chrono::seconds(2));
  ASSERT_TRUE(pause.Stopped()) << "the X server could not be stopped";
  form->Timer1Timer(nullptr);  // the view time is over
  const Clock::time_point resumed = pause.End();

  ASSERT_NE(blank.at, Clock::time_point{}) << "the words were never painted away";
  EXPECT_LT(blank.at, resumed) << "the paint that clears the words waited for the X server";
  EXPECT_TRUE(form->laDispWords.Caption().empty());
}

}  // namespace
}  // namespace velm::desktop
