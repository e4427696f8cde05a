// Under AddressSanitizer, the soak binaries keep freed blocks out of reuse for 1 MB only
// (not 256 MB), so that their resident memory measures the program, not the quarantine.
// The real form's allocations come from so many call paths (event loops run nested among
// them) that the sanitizer's store of allocation stacks, which never shrinks, goes on
// growing by itself for tens of thousands of sets: its soak keeps two frames a stack. Nor
// do they keep the stack frames of returned functions for their uses after the return (on
// by default from GCC 14): those frames, taken as the event loops nest, hold a megabyte of
// resident memory by the end of a form's soak.
#if defined(__SANITIZE_ADDRESS__)
#define VELM_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELM_SOAK_ASAN 1
#endif
#endif

#ifdef VELM_SOAK_ASAN
// Read by the sanitizer at start-up, before ASAN_OPTIONS, which may still override it.
extern "C" __attribute__((used, visibility("default"), no_sanitize("address", "undefined")))
const char*
__asan_default_options() {
#ifdef VELM_SOAK_SHORT_STACKS
  return "quarantine_size_mb=1:malloc_context_size=2:detect_stack_use_after_return=0";
#else
  return "quarantine_size_mb=1:detect_stack_use_after_return=0";
#endif
}
#endif
