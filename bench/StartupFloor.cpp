// Started by the start-up benchmark as the floor VELM is measured against: a bare Qt window
// with one label, in a program of its own that links Qt's widgets and nothing of VELM's,
// so that what VELM's own libraries cost at start-up shows too. Given a pipe, it writes one
// byte to it when the window is first painted and exits at once; without one, the window
// stays up until the process is ended, for the exposure meter to see its first pixels.
//
//   startup_floor [FD]
#include <QApplication>
#include <QLabel>

#include <cstdlib>

#include "FirstPaint.h"

int main(int argc, char** argv) {
  if (argc > 2) return 2;
  const int fd = argc == 2 ? std::atoi(argv[1]) : -1;
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  QLabel label("VELM");
  bench::FirstPaint probe(&label, fd);
  label.show();
  return app.exec();
}
