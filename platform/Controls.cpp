#include "platform/Controls.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QWindow>

#include "platform/Forms.h"

namespace vcl {

TControl::TControl(QWidget* widget, TWinHost& parent) : widget_(widget), form_(parent.HostForm()) {
  // Shown with its parent unless hidden; showing it here would size it to its contents
  // before its bounds are set.
  widget_->setParent(parent.ClientHost());
  widget_->setGeometry(0, 0, 0, 0);  // placed by its bounds
  form_->RegisterControl(this);
}

TControl::~TControl() {
  form_->UnregisterControl(this);
  delete widget_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  form_->UpdateScrollRange();
}

void TControl::SetAccessibleDescription(const std::string& description) {
  widget_->setAccessibleDescription(ToQString(description));
}

namespace {

// Waits until the window system has taken what was just painted on the window. Qt's X11
// backing store hands the pixels over in memory shared with the X server and, before it
// paints there again, asks the server whether it has read them: a round trip that would
// otherwise open the next paint, the very moment the words are to leave the screen, and
// that a busy machine can stretch to milliseconds. Opening and closing a paint of the
// backing store here, drawing nothing, makes that round trip now. It also lets the X
// server run at once rather than after the rest of this turn of the event loop: woken by
// the new pixels, it often waits for this very processor. A translucent window would have
// its pixels cleared by the empty paint, and is synced instead.
void AwaitWindowSystem(QWidget* window) {
  QBackingStore* store = window->backingStore();
  const QWindow* handle = window->windowHandle();
  if (store && handle && !handle->format().hasAlpha() &&
      QGuiApplication::platformName() == QLatin1String("xcb")) {
    store->beginPaint(QRegion(window->rect()));
    store->endPaint();
    return;
  }
  QGuiApplication::sync();
}

}  // namespace

std::chrono::steady_clock::time_point TControl::Repaint() {
  // QWidget::repaint() waits like update() when the widget is already marked for
  // painting, as a new caption has just done; asking the window to bring its backing
  // store up to date paints everything marked, now.
  QWidget* window = widget_->window();
  QEvent update(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(window, &update);
  const auto handed_over = std::chrono::steady_clock::now();
  AwaitWindowSystem(window);
  return handed_over;
}

void TControl::ReleaseFocus() {
  // A control can hold its window's focus while the window is not active yet: a button
  // pressed with the mouse takes it on the press, and under X11 the click that activates
  // the window comes before the activation. Qt would hand such a focus on to the next
  // control in the Tab chain once the window is active; the window keeps it instead.
  QWidget* window = widget_->window();
  const auto holds = [this](QWidget* focus) {
    return focus && (focus == widget_ || widget_->isAncestorOf(focus));
  };
  if (holds(QApplication::focusWidget()) || holds(window->focusWidget())) {
    window->setFocus(Qt::OtherFocusReason);
    widget_->clearFocus();
  }
}

void TControl::SetVisible(bool visible) {
  if (!visible) ReleaseFocus();
  visible_ = visible;
  widget_->setVisible(visible);
  form_->UpdateScrollRange();
}

void TControl::SetEnabled(bool enabled) {
  if (!enabled) ReleaseFocus();
  widget_->setEnabled(enabled);
}

bool TControl::CanFocus() const {
  return widget_->isVisible() && widget_->isEnabled() && widget_->window()->isEnabled() &&
         widget_->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus() {
  if (CanFocus()) widget_->setFocus(Qt::OtherFocusReason);
}

}  // namespace vcl
