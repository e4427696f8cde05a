#include "desktop/DestroyedWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <set>

#ifdef VELM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace desktop {

#ifdef VELM_HAVE_XCB
namespace {

// The top-level widget whose native window this is; null when Qt holds no such window
// (one that Qt destroyed itself has left its widget by the time the news comes).
QWidget* WindowWithId(xcb_window_t id) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->testAttribute(Qt::WA_WState_Created) &&
        static_cast<xcb_window_t>(window->internalWinId()) == id) {
      return window;
    }
  }
  return nullptr;
}

// An error the server sends for a request on a window that no longer exists.
bool OnWindowGone(const xcb_generic_error_t& error) {
  return error.error_code == XCB_WINDOW || error.error_code == XCB_DRAWABLE;
}

}  // namespace

struct DestroyedWindows::Filter : QAbstractNativeEventFilter {
  std::function<void(QWidget*)> destroyed;
  std::set<xcb_window_t> gone;  // windows destroyed from outside; Qt still draws into them

  explicit Filter(std::function<void(QWidget*)> d) : destroyed(std::move(d)) {
    qApp->installNativeEventFilter(this);
  }
  ~Filter() override {
    if (qApp) qApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto kind = event->response_type & 0x7f;
    if (kind == 0) {  // an error: the window's requests made before Qt learns it has gone
      const auto* error = static_cast<const xcb_generic_error_t*>(message);
      return OnWindowGone(*error) && gone.count(error->resource_id) > 0;
    }
    if (kind != XCB_DESTROY_NOTIFY) return false;
    const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
    QWidget* window = WindowWithId(destroy->window);
    if (!window) return false;
    gone.insert(destroy->window);
    // Qt reads the event after this filter; the call comes once it has.
    QTimer::singleShot(0, window, [this, w = QPointer<QWidget>(window)] {
      if (w) destroyed(w);
    });
    return false;
  }
};
#else
struct DestroyedWindows::Filter {
  explicit Filter(std::function<void(QWidget*)>) {}
};
#endif

DestroyedWindows::DestroyedWindows(std::function<void(QWidget* window)> destroyed) {
  if (qApp && qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    filter_ = std::make_unique<Filter>(std::move(destroyed));
  }
}

DestroyedWindows::~DestroyedWindows() = default;

}  // namespace desktop
