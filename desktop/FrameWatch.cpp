/*
 * Filters the application's raw X11 events and, on a property change of the watched window, queues
 * the callback on the event loop. The filter is made only when Qt runs on X11; elsewhere filter_
 * stays null and nothing is reported.
 */
#include "desktop/FrameWatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#ifdef VELM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace desktop {

#ifdef VELM_HAVE_XCB
struct FrameWatch::Filter : QAbstractNativeEventFilter {
  QPointer<QWidget> window;
  std::function<void()> changed;

  Filter(QWidget* w, std::function<void()> c) : window(w), changed(std::move(c)) {
    qApp->installNativeEventFilter(this);
  }
  ~Filter() override {
    // qApp is null once the application object has gone, and then there is nothing to unregister
    // from.
    if (qApp) qApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !window) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it lets such events match too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // Unlike winId, internalWinId does not force a native window into being.
    if (property->window != static_cast<xcb_window_t>(window->internalWinId())) return false;
    // Qt reads the event after this filter; the call comes once it has.
    QTimer::singleShot(0, window, changed);
    // False lets Qt go on to handle the event itself.
    return false;
  }
};
#else
struct FrameWatch::Filter {
  Filter(QWidget*, std::function<void()>) {}
};
#endif

FrameWatch::FrameWatch(QWidget* window, std::function<void()> changed) {
  if (qApp && qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    filter_ = std::make_unique<Filter>(window, std::move(changed));
  }
}

FrameWatch::~FrameWatch() = default;

}  // namespace desktop
