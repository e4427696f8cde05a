// The main window: a frame with a menu bar over a client area that scrolls when the
// window is made smaller than its controls; outer and client sizes, position, and the
// creation and resize events.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"

class QScrollArea;

namespace desktop {
class FrameWatch;
}

namespace vcl {

class TForm;

namespace detail {
class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(TForm& form) : form_(form) {}

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TForm& form_;
};
}  // namespace detail

class TForm : public TObject, public TWinHost, public TControlOwner {
 public:
  TForm();
  ~TForm() override;

  // Outer size, frame included where the desktop gives the window one.
  int Width() const;
  int Height() const;
  // The area below the menu bar that holds the controls (scroll bars included).
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  // Position of the outer frame on the screen.
  int Left() const;
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetColor(TColor colour);
  // The font every control of the form takes: a family, falling back to the desktop's
  // plain sans-serif, at a height in pixels.
  void SetFont(const std::string& family, int pixel_height);

  bool Visible() const;
  void Show();
  void Close();

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;

  QMainWindow* Window() const { return window_; }
  QWidget* ClientHost() const override { return client_; }
  TControlOwner* Owner() override { return this; }

  // Called by the application once the form is built; runs OnCreate.
  void DoCreate();
  // Puts the focusable controls into the Tab chain by their TabOrder.
  void ApplyTabOrder();
  // Scroll bars appear when the window is smaller than the area the controls cover.
  void UpdateScrollRange() override;

  void RegisterControl(TControl* control) override { controls_.push_back(control); }
  void UnregisterControl(TControl* control) override;

 private:
  friend class detail::FormWindow;
  QRect OuterGeometry() const;
  // The client area was resized, or the frame around it may have changed: OnResize runs
  // after a resize and whenever the outer size is no longer the one it last saw.
  void FrameChanged(bool resized);
  void Resized();
  void Closed();
  int MenuHeight() const;

  detail::FormWindow* window_;
  std::unique_ptr<desktop::FrameWatch> frame_watch_;
  QSize outer_size_;
  QScrollArea* scroll_;
  QWidget* client_;
  std::vector<TControl*> controls_;
  bool created_ = false;
};

}  // namespace vcl
