// Started by the start-up benchmark: builds either VELM's main form or a bare Qt window
// with one label. Given a pipe, it writes one byte to it when the window is first
// painted and exits at once; without one, the window stays up until the process is
// ended, for the exposure meter to see its first pixels.
//
//   startup_probe velm|floor [FD]
#include <QApplication>
#include <QLabel>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "app/Program.h"
#include "ui/Velmu1.h"

namespace {

class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* watched, int fd) : fd_(fd) { watched->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (fd_ >= 0 && event->type() == QEvent::Paint) {
      const char byte = 1;
      if (write(fd_, &byte, 1) != 1) _exit(2);
      _exit(0);
    }
    return false;
  }

 private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const int fd = argc == 3 ? std::atoi(argv[2]) : -1;
  if (std::strcmp(argv[1], "floor") == 0) {
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QLabel label("VELM");
    FirstPaint probe(&label, fd);
    label.show();
    return app.exec();
  }
  vcl::TApplication application(velm::kProgramName);
  velm::CreateMainForm(application);
  FirstPaint probe(velm::VELMf1->laCopyright.Widget(), fd);
  return application.Run();
}
