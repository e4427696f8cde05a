// X11's Present extension for a window: the refresh count (MSC) and its time (UST) of the
// refresh that first shows each hand-over whose news is wanted.
#pragma once

#include <memory>

#include "timing/FrameSource.h"

namespace timing {

// Null unless the window is on an X server with the Present extension.
std::unique_ptr<FrameSource> MakeX11Frames(QWidget* window, FrameSource::Sink& sink);

// A round trip to the X server on the application's connection: what was sent before has
// been read once it returns.
void RoundTripX11();

}  // namespace timing
