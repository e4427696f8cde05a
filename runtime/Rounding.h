// The run time's Round: to the nearest whole number, a value exactly halfway going to
// the even neighbour (62.5 gives 62, 37.5 gives 38).
#pragma once

#include <cstdint>

namespace rtl {

std::int64_t Round(double value);

}  // namespace rtl
