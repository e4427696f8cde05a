// The main form the tests share.
#include "SharedMainForm.h"

#include "platform/Application.h"

namespace vcl::test {

TForm& SharedMainForm() {
  static TForm* form = [] {
    TForm* made = nullptr;
    Application->CreateForm(made);
    return made;
  }();
  return *form;
}

}  // namespace vcl::test
