// Picks the frame source for the display system Qt runs on.
#include <QGuiApplication>

#include "timing/FrameSource.h"
#ifdef VELM_HAVE_WAYLAND_FRAMES
#include "timing/WaylandFrames.h"
#endif
#ifdef VELM_HAVE_X11_FRAMES
#include "timing/X11Frames.h"
#endif

namespace timing {

std::unique_ptr<FrameSource> MakeFrameSource(QWidget* window, FrameSource::Sink& sink) {
  const QString platform = QGuiApplication::platformName();
#ifdef VELM_HAVE_WAYLAND_FRAMES
  if (platform == QLatin1String("wayland")) return MakeWaylandFrames(window, sink);
#endif
#ifdef VELM_HAVE_X11_FRAMES
  if (platform == QLatin1String("xcb")) return MakeX11Frames(window, sink);
#endif
  (void)window;
  (void)sink;
  return nullptr;
}

}  // namespace timing
