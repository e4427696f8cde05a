// Records when a widget is painted and what a label showed at that moment, by a steady
// clock, so that the time words are really on view is read from paints, not handlers.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

class PaintClock : public QObject {
 public:
  struct Paint {
    Clock::time_point at;
    QString text;
  };

  explicit PaintClock(QLabel* label) : label_(label) { label->installEventFilter(this); }
  std::function<void(const Paint&)> on_paint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint && on_paint) {
      on_paint({Clock::now(), label_->text()});
    }
    return false;
  }

 private:
  QLabel* label_;
};

}  // namespace bench
