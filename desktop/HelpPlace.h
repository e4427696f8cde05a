// Where the help window opens on the screen: inside the screen's area for windows, beside
// the program's window where there is room, otherwise clear of the part of that window the
// learner reads, smaller if need be, and only where even that cannot be, over as little of
// that part as it can.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace desktop {

struct HelpPlaceAsked {
  QRect available;   // the screen's area for windows
  QRect program;     // the program's window, frame included
  QRect keep_clear;  // the part of it to leave in view
  QMargins frame;    // the frame the desktop puts around a window
  QSize wanted;      // the help window's own size, frame excluded
  QSize least;       // the smallest that still shows some of the guide and its Close button
};

// The help window's outer rectangle, frame included.
QRect PlaceHelpWindow(const HelpPlaceAsked& asked);

}  // namespace desktop
