// Helpers of the real-window tests.
#include "Desktop.h"

#include "ui/Velmu1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace velm::desktop {

bool Xdo(const QStringList& args) {
  QProcess xdo;
  xdo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForStarted()) {
    ADD_FAILURE() << "xdotool did not start";
    return false;
  }
  if (!WaitUntil([&] { return xdo.state() == QProcess::NotRunning; })) {
    xdo.kill();
    xdo.waitForFinished();
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << " did not finish";
    return false;
  }
  const bool ok = xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
  if (!ok) ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << " failed";
  // What xdotool did reaches the program before anything else happens.
  QGuiApplication::sync();
  return ok;
}

void ClickAt(QPoint global) {
  // No --sync: it waits for ever when the pointer is there already. The X server takes
  // the move before the click all the same.
  Xdo({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

void ClickAt(QWidget* widget, QPoint local) {
  ClickAt(widget->mapToGlobal(local) * widget->devicePixelRatioF());
}

void Click(QWidget* widget) {
  ClickAt(PixelsOnScreen(widget).center());
}

void Key(const char* name) {
  Xdo({"key", QString::fromLatin1(name)});
}

bool WaitUntil(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 20000);
}

void Settle() {
  // Two passes: the first delivers what the X server sent, the second what handling it
  // posted.
  for (int pass = 0; pass < 2; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool UnderWindowManager() {
  return !qEnvironmentVariableIsEmpty("VELM_TEST_WM");
}

KeyLog::KeyLog() {
  qApp->installEventFilter(this);
}
KeyLog::~KeyLog() {
  qApp->removeEventFilter(this);
}

bool KeyLog::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  // Qt hands a key to the window first and then to the focus widget; the widget counts.
  if ((press || event->type() == QEvent::KeyRelease) && event->spontaneous() &&
      watched->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the first receiver leaves goes on to its parents as the same event.
    const Seen seen{key->key(), press, key->timestamp(), watched};
    if (seen_.empty() || seen_.back().key != seen.key || seen_.back().press != seen.press ||
        seen_.back().timestamp != seen.timestamp) {
      seen_.push_back(seen);
    }
  }
  return false;
}

bool KeyLog::Came(int qt_key) const {
  for (const Seen& s : seen_) {
    if (s.key == qt_key) return true;
  }
  return false;
}

void KeyLog::PressAndWait(const char* name, int qt_key) {
  seen_.clear();
  // xdotool has left once the X server has taken its keys, and a round trip to the
  // server brings in every event it sent before: the key, pressed and let go, has then
  // been handled (a box it opened included). Only a key that is a shortcut (F10) shows
  // no press, and a release can go to a window that a box blocks.
  Key(name);
  EXPECT_TRUE(WaitUntil([&] { return Came(qt_key); })) << "the key " << name << " never came";
  Settle();
}

QObject* KeyLog::ReceiverOf(int qt_key) const {
  for (auto s = seen_.rbegin(); s != seen_.rend(); ++s) {
    if (s->key == qt_key && s->press) return s->receiver;
  }
  return nullptr;
}

QImage GrabScreen(const QRect& global) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

QRect GlobalRect(QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QImage GrabWidget(QWidget* widget) {
  return GrabScreen(GlobalRect(widget));
}

int MarkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() >= c.red() + 60) ++count;
    }
  }
  return count;
}

QString ToolOutput(const QString& program, const QStringList& args) {
  QProcess tool;
  tool.start(program, args);
  tool.waitForFinished();
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

Extents FrameExtents(QWidget* window) {
  return FrameExtents(window->winId());
}

Extents FrameExtents(WId window) {
  // _NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5
  const QString line = ToolOutput("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
  const QStringList values = line.section('=', 1).split(',', Qt::SkipEmptyParts);
  Extents e;
  if (values.size() == 4) {
    e = {values[0].trimmed().toInt(), values[1].trimmed().toInt(), values[2].trimmed().toInt(),
         values[3].trimmed().toInt()};
  }
  return e;
}

QRect OuterRectOnScreen(QWidget* window) {
  return window ? OuterRectOnScreen(window->winId()) : OuterRectOnScreen(WId{0});
}

// Window 0 is the root: the screen.
QRect OuterRectOnScreen(WId window) {
  const QString info = ToolOutput(
      "xwininfo", window ? QStringList{"-id", QString::number(window)} : QStringList{"-root"});
  int x = 0, y = 0, width = -1, height = -1;
  for (const QString& line : info.split('\n')) {
    const QString item = line.trimmed();
    const int value = item.section(':', 1).trimmed().toInt();
    if (item.startsWith("Absolute upper-left X:")) x = value;
    if (item.startsWith("Absolute upper-left Y:")) y = value;
    if (item.startsWith("Width:")) width = value;
    if (item.startsWith("Height:")) height = value;
  }
  const Extents e = window ? FrameExtents(window) : Extents();
  return QRect(x, y, width, height).adjusted(-e.left, -e.top, e.right, e.bottom);
}

int OuterWidthOnScreen(QWidget* window) {
  return OuterRectOnScreen(window).width();
}

QRect PixelsOnScreen(QWidget* widget) {
  const qreal scale = widget->devicePixelRatioF();
  const QRect logical = GlobalRect(widget);
  const auto from = [scale](int at) { return int(std::floor(at * scale)); };
  const auto to = [scale](int past) { return int(std::ceil(past * scale)) - 1; };
  return QRect(QPoint(from(logical.x()), from(logical.y())),
               QPoint(to(logical.x() + logical.width()), to(logical.y() + logical.height())));
}

WhenBoxOpens::WhenBoxOpens(std::function<void(QWidget*)> act)
    : act_(std::move(act)), poll_(new QTimer) {
  QObject::connect(poll_, &QTimer::timeout, [this] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == last_ || !box->isActiveWindow()) return;
    last_ = box;
    ++opened_;
    act_(box);
  });
  poll_->start(20);
}

WhenBoxOpens::~WhenBoxOpens() {
  delete poll_;
}

int RunTheProgram(const std::function<void()>& script) {
  vcl::Application->CreateForm(VELMf1);
  VELMf1->Timer1.SetInterval(600000);  // the words stay on view
  QTimer::singleShot(0, [&] {
    // On a bare X server the user clicks into the window first (left of the words).
    if (!UnderWindowManager()) ClickAt(VELMf1->ClientHost(), QPoint(12, 140));
    if (!WaitUntil([] { return VELMf1->Window()->isActiveWindow(); })) {
      ADD_FAILURE() << "the window did not become active";
    } else {
      script();
    }
    if (!vcl::Application->Terminated()) {
      ADD_FAILURE() << "the program was still running at the end";
      vcl::Application->Terminate();
    }
  });
  return vcl::Application->Run();
}

OtherWindow::OtherWindow() : window_(new QWidget) {
  window_->setWindowTitle(QStringLiteral("another window"));
  window_->resize(200, 100);
  window_->move(0, 0);
}

OtherWindow::~OtherWindow() {
  delete window_;
}

void OtherWindow::Activate() {
  window_->show();
  EXPECT_TRUE(
      WaitUntil([&] { return window_->isVisible() && window_->windowHandle()->isExposed(); }));
  // As the user would: through the window manager's task list, or straight to the window
  // where there is none.
  Xdo({UnderWindowManager() ? "windowactivate" : "windowfocus", "--sync",
       QString::number(window_->winId())});
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window_; }))
      << "the other window did not become active";
}

}  // namespace velm::desktop
