// Started by the start-up benchmark: builds VELM's main form as the program does. Given a
// pipe, it writes one byte to it when the window is first painted and exits at once;
// without one, the window stays up until the process is ended.
//
//   startup_probe [FD]
#include <cstdlib>

#include "FirstPaint.h"
#include "app/Program.h"
#include "ui/Velmu1.h"

int main(int argc, char** argv) {
  if (argc > 2) return 2;
  const int fd = argc == 2 ? std::atoi(argv[1]) : -1;
  vcl::TApplication application(velm::kProgramName);
  velm::CreateMainForm(application);
  bench::FirstPaint probe(velm::VELMf1->laCopyright.Widget(), fd);
  return application.Run();
}
