// Which application the desktop opens a type of file with, as the desktop's own lookup
// tool (xdg-mime, of xdg-utils) reports it.
#pragma once

#include <QString>

namespace desktop {

// The desktop entry of the application registered to open files of `mime_type`, e.g.
// "org.example.Viewer.desktop". Empty when none is registered, when the lookup tool is
// not installed or fails, or when it has not answered within `timeout_ms`.
QString DefaultApplicationFor(const QString& mime_type, int timeout_ms = 2000);

}  // namespace desktop
