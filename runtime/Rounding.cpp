#include "runtime/Rounding.h"

#include <cmath>

namespace rtl {

std::int64_t Round(double value) {
  // The IEEE remainder is taken against the nearest multiple with ties to even,
  // whatever rounding mode the floating-point unit is in.
  return static_cast<std::int64_t>(value - std::remainder(value, 1.0));
}

}  // namespace rtl
