// Reads the desktop's font configuration on a second thread while Qt connects to the
// display, so that the first text the window lays out does not wait for it.
#pragma once

#include <thread>

namespace desktop {

// Started before the Qt application is built and waited for once it is: reading the
// configuration (fontconfig's FcInit parses every configuration file) otherwise falls on
// the first control that measures its text, in the way of the window's first paint.
class FontConfigReader {
 public:
  FontConfigReader();
  ~FontConfigReader();
  FontConfigReader(const FontConfigReader&) = delete;
  FontConfigReader& operator=(const FontConfigReader&) = delete;

  void Wait();

 private:
  std::thread reader_;
};

}  // namespace desktop
