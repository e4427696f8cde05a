// Under AddressSanitizer, the soak binary keeps freed blocks out of reuse for 1 MB only
// (not 256 MB), so that its resident memory measures the program, not the quarantine.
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
  return "quarantine_size_mb=1";
}
#endif
