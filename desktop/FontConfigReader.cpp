#include "desktop/FontConfigReader.h"

#ifdef VELM_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#endif

namespace desktop {

#ifdef VELM_HAVE_FONTCONFIG
namespace {

// Started beside the main thread, the reader is often put on the very processor the
// main thread runs on, and then Qt's start waits for it instead of running beside it.
// So it is sent to any other processor the process may use, when there is one.
void KeepOffProcessor(std::thread& thread, int processor) {
  cpu_set_t allowed;
  if (processor < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(processor, &allowed);
  pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

}  // namespace
#endif

FontConfigReader::FontConfigReader() {
#ifdef VELM_HAVE_FONTCONFIG
  const int main_processor = sched_getcpu();
  // Qt's own call finds the configuration loaded; fontconfig is safe to call from
  // several threads.
  reader_ = std::thread([] { FcInit(); });
  KeepOffProcessor(reader_, main_processor);
#endif
}

FontConfigReader::~FontConfigReader() {
  Wait();
}

void FontConfigReader::Wait() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace desktop
