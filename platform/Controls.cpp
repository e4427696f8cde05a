#include "platform/Controls.h"

#include <QApplication>

namespace vcl {

TControl::TControl(QWidget* widget, TWinHost& parent) : widget_(widget), owner_(parent.Owner()) {
  // Shown with its parent unless hidden; showing it here would size it to its contents
  // before its bounds are set.
  widget_->setParent(parent.ClientHost());
  widget_->setGeometry(0, 0, 0, 0);  // placed by its bounds
  owner_->RegisterControl(this);
}

TControl::~TControl() {
  owner_->UnregisterControl(this);
  delete widget_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  owner_->UpdateScrollRange();
}

void TControl::SetAccessibleDescription(const std::string& description) {
  widget_->setAccessibleDescription(ToQString(description));
}

void TControl::SetAccessibleName(const std::string& name) {
  widget_->setAccessibleName(ToQString(name));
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
  owner_->UpdateScrollRange();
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
