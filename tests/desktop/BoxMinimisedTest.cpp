// A box minimised all the same: openbox draws a minimise button on a box that asks for
// none, and takes a request to minimise it as a task bar sends one; it then hides the
// program's window too. The program comes back on the screen at once, with the box in
// front and the keyboard in it; raised again as a task bar would, the box is in front;
// once the box is closed, the next answer counts.
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using BoxMinimised = RealForm;

QString XWinInfo(const QStringList& args) {
  QProcess tool;
  tool.start("xwininfo", args);
  tool.waitForFinished();
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Mapped and not hidden by the window manager: on the screen.
bool OnTheScreen(QWidget* window) {
  return XWinInfo({"-id", QString::number(window->winId())}).contains("IsViewable");
}

// The centre of the minimise button openbox puts in the window's title bar: of the square
// buttons in the right half of the bar, the leftmost (the layout is icon, title, minimise,
// maximise, close; the buttons it hides wait at the left end). Null when none is found.
QPoint MinimiseButton(QWidget* window) {
  const QString parent = XWinInfo({"-children", "-id", QString::number(window->winId())});
  const QString frame =
      QRegularExpression(R"(Parent window id: (0x[0-9a-f]+))").match(parent).captured(1);
  // "0x400310 (has no name): ()  12x12+452+3  +714+321": size, place in the parent, on the
  // screen.
  const QRegularExpression child(R"((\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)");
  QList<QRect> windows;
  for (const QString& line : XWinInfo({"-tree", "-id", frame}).split('\n')) {
    const QRegularExpressionMatch m = child.match(line);
    if (m.hasMatch()) {
      windows << QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                       m.captured(2).toInt());
    }
  }
  const Extents e = FrameExtents(window);
  const int middle = OuterRectOnScreen(window).center().x();
  QRect leftmost;
  for (const QRect& w : windows) {
    if (w.width() == w.height() && w.height() < e.top && w.x() > middle &&
        (leftmost.isNull() || w.x() < leftmost.x())) {
      leftmost = w;
    }
  }
  return leftmost.isNull() ? QPoint() : leftmost.center();
}

// Counts the times the window manager minimised a window, as the program learns of it.
class Minimisings : public QObject {
 public:
  explicit Minimisings(QWidget* window) : window_(window) { window_->installEventFilter(this); }
  ~Minimisings() override { window_->removeEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && window_->isMinimized()) ++count_;
    return false;
  }

 private:
  QWidget* window_;
  int count_ = 0;
};

TEST_F(BoxMinimised, TheProgramComesBackAtOnceAndTheNextAnswerCounts) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  QWidget* window = form->Window();
  const struct {
    const char* how;
    std::function<void(QWidget* box)> minimise;
  } ways[] = {
      {"by the minimise button on its frame",
       [](QWidget* box) {
         const QPoint button = MinimiseButton(box);
         ASSERT_FALSE(button.isNull()) << "no minimise button on the box's frame";
         ClickAt(button);
       }},
      {"by a request to the window manager",
       [](QWidget* box) {
         Xdo({"windowminimize", QString::number(box->winId())});
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    AskAQuestion();
    bool minimised = false, back = false, in_front_again = false;
    WhenBoxOpens box([&](QWidget* open) {
      EXPECT_NE(qobject_cast<QMessageBox*>(open), nullptr);
      // As a learner sees it: on the screen, in the window manager's frame. A request for a
      // window it has not yet taken in is one it never acts on (on a busy machine openbox
      // may take a while).
      EXPECT_TRUE(WaitUntil([&] { return OnTheScreen(open); })) << "the box never showed";
      const Minimisings seen(open);
      way.minimise(open);
      minimised = WaitUntil([&] { return seen.Count() > 0; });
      back = WaitUntil(
          [&] { return OnTheScreen(open) && OnTheScreen(window) && open->isActiveWindow(); });
      // As a task bar or a window list does: the program's window raised again.
      Xdo({"windowactivate", QString::number(window->winId())});
      in_front_again = WaitUntil([&] { return OnTheScreen(open) && open->isActiveWindow(); });
      KeyLog in_box;
      in_box.PressAndWait("Return", Qt::Key_Return);
      // A box the keys cannot reach would hold the test up for ever.
      if (open->isVisible()) static_cast<QDialog*>(open)->reject();
    });
    keys.PressAndWait("k", Qt::Key_K);  // not y or n: the reminder
    ASSERT_TRUE(WaitUntil([&] { return box.Opened() == 1 && !QApplication::activeModalWidget(); }))
        << "no box opened and closed";
    EXPECT_TRUE(minimised) << "the window manager did not minimise the box";
    EXPECT_TRUE(back) << "the program did not come back on the screen with the box in front";
    EXPECT_TRUE(in_front_again) << "raised again, the program did not show the box in front";
    ASSERT_TRUE(WaitUntil([&] { return OnTheScreen(window) && window->isActiveWindow(); }))
        << "the window did not take the keyboard back";
    Settle();
    EXPECT_EQ(FocusNow(), form->eAns.Widget());
    TheNextAnswerCounts();
  }
}

}  // namespace
}  // namespace velm::desktop
