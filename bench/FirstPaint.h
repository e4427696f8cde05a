// What the start-up probes share: the moment a widget is first painted, told by one byte
// written to a pipe, after which the process exits at once.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <unistd.h>

namespace bench {

class FirstPaint : public QObject {
 public:
  // A negative `fd` tells nothing: the window stays up until the process is ended.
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

}  // namespace bench
