// The screen object: the size of the primary display in pixels.
#pragma once

namespace vcl {

class TScreen {
 public:
  int Width() const;
  int Height() const;
};

extern TScreen* Screen;

}  // namespace vcl
