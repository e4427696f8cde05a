// Event-loop helpers of the window layer's tests.
#include "EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>

namespace vcl::test {

// Turns the event loop from inside a test: two functions run a local loop until a condition or a
// time limit ends it, and ModalAnswerer polls from a 5 ms timer, so it acts while some loop runs,
// a modal box's own included.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(2);
  QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget* box)> answer)
    : answer_(std::move(answer)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
  poll_.start(5);
}

void ModalAnswerer::Poll() {
  // The QPointer turns null if the answer deletes the box, so the check after the call does not
  // touch a freed widget.
  QPointer<QWidget> box = QApplication::activeModalWidget();
  if (!box) return;
  ++answered_;
  answer_(box);
  if (box && box->isVisible()) {
    ADD_FAILURE() << "the answer left the box \"" << box->windowTitle().toStdString() << "\" open";
    if (auto* dialog = qobject_cast<QDialog*>(box.data()))
      dialog->reject();
    else
      box->close();
  }
}

}  // namespace vcl::test
