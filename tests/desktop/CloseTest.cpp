// The window manager's close button on the main window while a message box or an input
// box is open: the request is ignored and the box stays in front; once the box is closed
// the same button ends the program. Each case runs the program's own event loop, which
// the end leaves behind, so each runs in a process of its own.
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QWindow>

#include <functional>

#include "Desktop.h"
#include "ui/Velmu1.h"

#ifdef VELM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace velm::desktop {
namespace {

#ifdef VELM_HAVE_XCB
// Counts the window manager's messages to a window (a close request among them), as
// they reach the program.
class MessagesTo : public QAbstractNativeEventFilter {
 public:
  explicit MessagesTo(QWidget* window) : window_(static_cast<xcb_window_t>(window->winId())) {
    qApp->installNativeEventFilter(this);
  }
  ~MessagesTo() override { qApp->removeNativeEventFilter(this); }
  int Count() const { return count_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
        static_cast<const xcb_client_message_event_t*>(message)->window == window_) {
      ++count_;
    }
    return false;
  }

 private:
  xcb_window_t window_;
  int count_ = 0;
};
#endif

// The close button at the right end of the title bar, clicked with the real mouse; waits
// until the window manager's request has come in and has been dealt with.
void ClickTheCloseButton(QWidget* window) {
#ifdef VELM_HAVE_XCB
  MessagesTo messages(window);
  const QRect outer = window->windowHandle()->frameGeometry();
  const Extents e = FrameExtents(window);
  ClickAt(QPoint(outer.right() - e.top / 2 - 2, outer.y() + e.top / 2));
  EXPECT_TRUE(WaitUntil([&] { return messages.Count() > 0; }))
      << "the window manager sent no close request";
  Settle();
#else
  (void)window;
  ADD_FAILURE() << "built without xcb's header: the close request cannot be seen coming";
#endif
}

// The X windows of the desktop from the bottom to the top, as the window manager has
// stacked them.
QStringList Stacking() {
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  xprop.waitForFinished();
  const QString line = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  QStringList ids;
  for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts)) {
    ids << QString::number(id.trimmed().toULong(nullptr, 16));
  }
  return ids;
}

// While the box is open, the close request on the main window changes nothing.
void CloseIsIgnoredWhile(QWidget* box) {
  QWidget* main_window = VELMf1->Window();
  ClickTheCloseButton(main_window);
  EXPECT_FALSE(vcl::Application->Terminated()) << "the close request ended the program";
  EXPECT_TRUE(main_window->isVisible());
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), box);
  EXPECT_TRUE(WaitUntil([&] { return box->isActiveWindow(); }));
  EXPECT_EQ(Stacking().value(Stacking().size() - 1), QString::number(box->winId()))
      << "the box is not in front";
}

TEST(CloseWithAMessageBoxOpen, IsIgnoredUntilTheBoxIsClosed) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager's close button";
  const int code = RunTheProgram([] {
    WhenBoxOpens box([](QWidget* open) {
      EXPECT_NE(qobject_cast<QMessageBox*>(open), nullptr);
      CloseIsIgnoredWhile(open);
      KeyLog keys;
      keys.PressAndWait("Return", Qt::Key_Return);  // OK
    });
    VELMf1->eAns.SetFocus();
    KeyLog keys;
    keys.PressAndWait("k", Qt::Key_K);  // not y or n: the reminder
    ASSERT_EQ(box.Opened(), 1);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(VELMf1->eAns.Text(), "");  // the change handler went on to its end

    ClickTheCloseButton(VELMf1->Window());
    EXPECT_TRUE(vcl::Application->Terminated()) << "closing the window did not end the program";
  });
  EXPECT_EQ(code, 0);
}

TEST(CloseWithAnInputBoxOpen, IsIgnoredUntilTheBoxIsClosed) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager's close button";
  const int code = RunTheProgram([] {
    WhenBoxOpens box([](QWidget* open) {
      EXPECT_EQ(open->windowTitle(), "Set How Long Words Are On View");
      CloseIsIgnoredWhile(open);
      // The box still takes its entry.
      Xdo({"type", "500"});
      EXPECT_TRUE(WaitUntil([&] { return open->findChild<QLineEdit*>()->text() == "500"; }));
      KeyLog keys;
      keys.PressAndWait("Return", Qt::Key_Return);
    });
    KeyLog keys;
    keys.PressAndWait("F10", Qt::Key_F10);        // Settings, Time to view marked
    keys.PressAndWait("Return", Qt::Key_Return);  // the input box
    ASSERT_EQ(box.Opened(), 1);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(VELMf1->Timer1.Interval(), 500u);
    EXPECT_EQ(VELMf1->laTimeToView.Caption(), "500 ms");

    ClickTheCloseButton(VELMf1->Window());
    EXPECT_TRUE(vcl::Application->Terminated()) << "closing the window did not end the program";
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace velm::desktop
