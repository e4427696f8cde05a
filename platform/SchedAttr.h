// The kernel's scheduling attributes of a thread, as sched_getattr and sched_setattr take
// them; the C library declares neither the calls nor the structure.
#pragma once

#include <cstdint>

namespace vcl {

struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime, deadline, period;  // ns
};

}  // namespace vcl
