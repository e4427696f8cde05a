// Wayland's presentation feedback for a window's surface: for each hand-over whose news is
// wanted, when the compositor presented it (and at which refresh, where it counts them), or
// that it never showed it.
#pragma once

#include <memory>

#include "timing/FrameSource.h"

namespace timing {

// Null unless the window is on a Wayland compositor that offers presentation feedback.
std::unique_ptr<FrameSource> MakeWaylandFrames(QWidget* window, FrameSource::Sink& sink);

// Sends what waits on the application's connection to the compositor.
void FlushWayland();

}  // namespace timing
