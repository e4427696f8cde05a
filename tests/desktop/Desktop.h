// What the real-window tests share: real mouse clicks and keys through xdotool on the X
// server the tests run on, a log of the keys the program received, waiting for what the
// desktop does, and reading back what is on the screen.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QTimer;

namespace velm::desktop {

// Runs xdotool with the arguments and waits for it with the event loop running, so that
// the program answers the window manager meanwhile. False when xdotool failed.
bool Xdo(const QStringList& args);

// A left click of the real mouse at a point of the screen (in the X server's pixels), at a
// point of a widget, and at the centre of a widget.
void ClickAt(QPoint global);
void ClickAt(QWidget* widget, QPoint local);
void Click(QWidget* widget);
// A key pressed and released on the real keyboard, by its X key name ("space",
// "Return", "KP_Enter", "F10", "alt", "Right" ...); it goes where the desktop's keyboard
// focus is.
void Key(const char* name);

// Runs the event loop until `done` holds or 20 s have passed; gives back `done()`. The
// limit only keeps a broken run from hanging: nothing is measured against it.
bool WaitUntil(const std::function<bool()>& done);

// Lets the event loop deliver what has arrived and what that brought about.
void Settle();

// Whether the tests run under a window manager (openbox), as set by run-in-xvfb.sh.
bool UnderWindowManager();

// The program's view of the keys it received from the X server: for each key, the
// widget Qt gave it to first.
class KeyLog : public QObject {
 public:
  struct Seen {
    int key;
    bool press;
    unsigned long timestamp;
    QPointer<QObject> receiver;
  };
  KeyLog();
  ~KeyLog() override;

  // Presses the key on the real keyboard and waits until it has been handled and let go.
  void PressAndWait(const char* name, int qt_key);
  // Where the last press of the key went (null when none came, or it has gone).
  QObject* ReceiverOf(int qt_key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Came(int qt_key) const;
  std::vector<Seen> seen_;
};

// The pixels on the screen in a rectangle of screen coordinates, as the X server holds
// them.
QImage GrabScreen(const QRect& global);
// The widget's part of the screen.
QImage GrabWidget(QWidget* widget);
// A widget's rectangle in screen coordinates.
QRect GlobalRect(QWidget* widget);
// How many pixels of the image carry the desktop's mark colour (the blue of a focus frame
// or of a highlighted menu item) rather than the greys of the window and its text.
int MarkPixels(const QImage& image);

// What a tool (xprop, xdotool ...) printed, once it has ended.
QString ToolOutput(const QString& program, const QStringList& args);

// The frame the window manager has put around a window, as it says in the window's
// _NET_FRAME_EXTENTS property (read with xprop); all 0 when it has said nothing.
struct Extents {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Extents FrameExtents(QWidget* window);
Extents FrameExtents(WId window);  // any X window, another program's too
// The window's outer width as the X server and the window manager have it: the client
// window's width (read with xwininfo) and the frame's sides.
int OuterWidthOnScreen(QWidget* window);
// The window's outer rectangle in the X server's pixels, frame included; the screen's for
// no window.
QRect OuterRectOnScreen(QWidget* window);
QRect OuterRectOnScreen(WId window);
// A widget's rectangle in the X server's pixels, which differ from Qt's where the program
// runs scaled (QT_SCALE_FACTOR); every pixel it touches.
QRect PixelsOnScreen(QWidget* widget);

// While it lives, runs `act` once for each modal box that opens, from within the box's
// own event loop, once the box has the keyboard; `act` is to close it.
class WhenBoxOpens {
 public:
  explicit WhenBoxOpens(std::function<void(QWidget* box)> act);
  ~WhenBoxOpens();
  WhenBoxOpens(const WhenBoxOpens&) = delete;
  WhenBoxOpens& operator=(const WhenBoxOpens&) = delete;
  int Opened() const { return opened_; }

 private:
  std::function<void(QWidget*)> act_;
  QPointer<QWidget> last_;
  QTimer* poll_;
  int opened_ = 0;
};

// Runs the program as its main block does, with its main form VELMf1, and `script`
// started from the event loop once the window is active; the script is to end the
// program. Gives back the event loop's exit code. Once a process.
int RunTheProgram(const std::function<void()>& script);

// Another top-level window, so that the form is not the active window when the user
// comes back to it.
class OtherWindow {
 public:
  OtherWindow();
  ~OtherWindow();
  // Shows it and waits until the desktop has made it the active window.
  void Activate();

 private:
  QWidget* window_;
};

}  // namespace velm::desktop
