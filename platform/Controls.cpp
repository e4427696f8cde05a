#include "platform/Controls.h"

#include <QApplication>

#include "platform/Forms.h"

namespace vcl {

TControl::TControl(QWidget* widget, TWinHost& parent) : widget_(widget), form_(parent.HostForm()) {
  widget_->setParent(parent.ClientHost());
  widget_->show();  // controls show with their parent unless hidden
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

void TControl::ReleaseFocus() {
  if (widget_->hasFocus() || widget_->isAncestorOf(QApplication::focusWidget())) {
    widget_->window()->setFocus(Qt::OtherFocusReason);
    widget_->clearFocus();
  }
}

void TControl::SetVisible(bool visible) {
  if (!visible) ReleaseFocus();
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
