// The base of every control on a form: position and size in its parent's client area,
// visibility, enabled state, focus and tab order, over one Qt widget.
#pragma once

#include <QWidget>

#include "platform/Classes.h"

namespace vcl {

class TControl;

// What keeps the controls of one window (its form), and sizes the window's client area
// to the controls on it.
class TControlOwner {
 public:
  virtual ~TControlOwner() = default;
  virtual void RegisterControl(TControl* control) = 0;
  virtual void UnregisterControl(TControl* control) = 0;
  // A control was placed, shown or hidden.
  virtual void UpdateScrollRange() = 0;
};

// What can hold controls: the form's client area, or a panel.
class TWinHost {
 public:
  virtual ~TWinHost() = default;
  virtual QWidget* ClientHost() const = 0;
  virtual TControlOwner* Owner() = 0;
};

class TControl : public TObject {
 public:
  ~TControl() override;

  int Left() const { return widget_->x(); }
  int Top() const { return widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  virtual void SetBounds(int left, int top, int width, int height);
  // The control's rectangle in screen coordinates.
  QRect ScreenRect() const { return {widget_->mapToGlobal(QPoint(0, 0)), widget_->size()}; }

  // The control's own flag; it shows only while its parents show too.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  bool Enabled() const { return widget_->isEnabled(); }
  void SetEnabled(bool enabled);

  // Focus moves only to a control that shows and is enabled, on a shown window;
  // otherwise SetFocus does nothing.
  bool CanFocus() const;
  void SetFocus();
  bool Focused() const { return widget_->hasFocus(); }

  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }

  // What a screen reader says the control is for, besides its name (a label's name is
  // its shown text, which this leaves alone).
  void SetAccessibleDescription(const std::string& description);
  // The name a screen reader calls a control by that shows no caption of its own (an
  // edit box); a label or a button is called by what it shows.
  void SetAccessibleName(const std::string& name);

  QWidget* Widget() const { return widget_; }
  TControlOwner* Owner() const { return owner_; }

 protected:
  TControl(QWidget* widget, TWinHost& parent);

 private:
  // A control that loses its visibility or enabled state gives the focus back to the
  // form itself rather than passing it on to the next control.
  void ReleaseFocus();

  QWidget* widget_;
  TControlOwner* owner_;
  int tab_order_ = -1;
  bool visible_ = true;
};

}  // namespace vcl
