#include "platform/FontConfigReader.h"

#ifdef VELM_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vcl {

FontConfigReader::FontConfigReader() {
#ifdef VELM_HAVE_FONTCONFIG
  // Qt's own call finds the configuration loaded; fontconfig is safe to call from
  // several threads.
  reader_ = std::thread([] { FcInit(); });
#endif
}

FontConfigReader::~FontConfigReader() {
  Wait();
}

void FontConfigReader::Wait() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace vcl
