// The program's window icon, drawn from its SVG icon when the program is built.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Application.h"

namespace velm {

// One square image per size, smallest first.
std::vector<vcl::TIconImage> WindowIcon();

}  // namespace velm
