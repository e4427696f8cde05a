// The one main form of a test process, as the program has one: boxes open over it.
#pragma once

#include "platform/Forms.h"

namespace vcl::test {

// Made through the application on first use, so it is the main form from then on. Tests
// may show and hide its window but must not close it: that would end the application.
TForm& SharedMainForm();

}  // namespace vcl::test
