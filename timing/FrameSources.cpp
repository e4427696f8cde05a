// Picks the frame source for the display system Qt runs on, or the tests' stand-in.
#include <QGuiApplication>

#include "timing/FrameSource.h"
#ifdef VELM_HAVE_WAYLAND_FRAMES
#include "timing/WaylandFrames.h"
#endif
#ifdef VELM_HAVE_X11_FRAMES
#include "timing/X11Frames.h"
#endif

namespace timing {

namespace {
// Built on first use and empty until a maker is set, so an empty one means the real display system
// is used.
FrameSourceMaker& StandIn() {
  static FrameSourceMaker maker;
  return maker;
}
}  // namespace

void SetFrameSourceMaker(FrameSourceMaker maker) {
  StandIn() = std::move(maker);
}

std::unique_ptr<FrameSource> MakeFrameSource(QWidget* window, FrameSource::Sink& sink) {
  if (StandIn()) return StandIn()(window, sink);
  const QString platform = QGuiApplication::platformName();
#ifdef VELM_HAVE_WAYLAND_FRAMES
  if (platform == QLatin1String("wayland")) return MakeWaylandFrames(window, sink);
#endif
#ifdef VELM_HAVE_X11_FRAMES
  if (platform == QLatin1String("xcb")) return MakeX11Frames(window, sink);
#endif
  (void)window;
  (void)sink;
  // Also reached on Wayland or X11 when support for it was not compiled in.
  return nullptr;
}

void SendToDisplayServer() {
  const QString platform = QGuiApplication::platformName();
#ifdef VELM_HAVE_WAYLAND_FRAMES
  if (platform == QLatin1String("wayland")) FlushWayland();
#endif
#ifdef VELM_HAVE_X11_FRAMES
  if (platform == QLatin1String("xcb")) RoundTripX11();
#endif
  (void)platform;
}

}  // namespace timing
