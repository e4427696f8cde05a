// What the window layer's tests share: running the event loop until something holds, and
// answering the modal boxes the layer opens.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vcl::test {

// Runs the event loop until `done` holds or `timeout_ms` has passed; gives back `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 5000);

// Runs the event loop for about `ms` milliseconds.
void RunEventsFor(int ms);

// While it lives, hands every modal box that opens to `answer`, which is to close it. A
// box the answer leaves open is closed and reported as a test failure.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget* box)> answer);
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // How many boxes have been answered.
  int Answered() const { return answered_; }

 private:
  void Poll();

  std::function<void(QWidget*)> answer_;
  QTimer poll_;
  int answered_ = 0;
};

}  // namespace vcl::test
