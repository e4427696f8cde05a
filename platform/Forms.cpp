#include "platform/Forms.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>

#include "desktop/FrameWatch.h"
#include "platform/Host.h"

namespace vcl {

namespace detail {

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  form_.FrameChanged(true);
}

// The desktop adds its frame after the window is shown, and takes its borders away when
// the window is maximised: the client area moves, and the outer size changes with it.
void FormWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  form_.FrameChanged(false);
}

void FormWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) form_.FrameChanged(false);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) form_.Closed();
}

}  // namespace detail

TForm::TForm()
    : window_(new detail::FormWindow(*this)),
      frame_watch_(
          std::make_unique<desktop::FrameWatch>(window_, [this] { FrameChanged(false); })) {
  scroll_ = new QScrollArea(window_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  client_ = new QWidget;
  client_->setAutoFillBackground(true);
  scroll_->setWidget(client_);
  window_->setCentralWidget(scroll_);
}

TForm::~TForm() {
  // The controls are members of the derived form and have gone by now.
  frame_watch_.reset();
  delete window_;
}

// The window's own view of its frame: the widget's copy is taken at a move or resize
// only, and would miss a frame that the desktop changes afterwards.
QRect TForm::OuterGeometry() const {
  const QWindow* handle = window_->windowHandle();
  return handle && handle->handle() ? handle->frameGeometry() : window_->frameGeometry();
}

int TForm::Width() const {
  return OuterGeometry().width();
}
int TForm::Height() const {
  return OuterGeometry().height();
}
// Worked out from the window's size, so that it holds before the window is first shown.
int TForm::MenuHeight() const {
  const QWidget* bar = window_->menuWidget();
  if (!bar || bar->isHidden()) return 0;
  const int for_width = bar->hasHeightForWidth() ? bar->heightForWidth(window_->width()) : -1;
  return for_width >= 0 ? for_width : bar->sizeHint().height();
}

int TForm::ClientWidth() const {
  return window_->width();
}
int TForm::ClientHeight() const {
  return window_->height() - MenuHeight();
}

void TForm::SetClientWidth(int width) {
  window_->resize(width, window_->height());
}

void TForm::SetClientHeight(int height) {
  window_->resize(window_->width(), height + MenuHeight());
}

int TForm::Left() const {
  return OuterGeometry().x();
}
int TForm::Top() const {
  return OuterGeometry().y();
}
void TForm::SetLeft(int left) {
  window_->move(left, Top());
}
void TForm::SetTop(int top) {
  window_->move(Left(), top);
}

std::string TForm::Caption() const {
  return FromQString(window_->windowTitle());
}
void TForm::SetCaption(const std::string& caption) {
  window_->setWindowTitle(ToQString(caption));
}

void TForm::SetColor(TColor colour) {
  SetWidgetColour(client_, QPalette::Window, colour);
}

void TForm::SetFont(const std::string& family, int pixel_height) {
  QFont font;
  font.setFamilies({ToQString(family)});
  font.setStyleHint(QFont::SansSerif);  // where the family does not exist
  font.setPixelSize(pixel_height);
  client_->setFont(font);
}

bool TForm::Visible() const {
  return window_->isVisible();
}
void TForm::Show() {
  UpdateScrollRange();
  window_->show();
  // The style draws the focus mark only once the focus has moved by the keyboard, and
  // showing a window forgets that it has; the user who starts with the keyboard sees
  // from the start which control has it.
  window_->setAttribute(Qt::WA_KeyboardFocusChange);
}
void TForm::Close() {
  window_->close();
}

void TForm::DoCreate() {
  ApplyTabOrder();
  UpdateScrollRange();
  FireEvent(OnCreate, this);
  created_ = true;
}

void TForm::ApplyTabOrder() {
  std::vector<TControl*> chain;
  for (TControl* c : controls_) {
    if (c->TabOrder() >= 0 && c->Widget()->focusPolicy() != Qt::NoFocus) chain.push_back(c);
  }
  std::stable_sort(chain.begin(), chain.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(chain[i - 1]->Widget(), chain[i]->Widget());
  }
}

void TForm::UpdateScrollRange() {
  // The client area may grow with the window but never shrinks below the controls that
  // show on it.
  QRect extent(0, 0, 1, 1);
  for (const TControl* c : controls_) {
    if (c->Visible() && c->Widget()->parentWidget() == client_) extent |= c->Widget()->geometry();
  }
  client_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

void TForm::UnregisterControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TForm::FrameChanged(bool resized) {
  const QSize outer = OuterGeometry().size();
  if (!resized && outer == outer_size_) return;
  outer_size_ = outer;
  Resized();
}

void TForm::Resized() {
  // As on the window platform, the resize event is raised only for a loaded form.
  if (created_) FireEvent(OnResize, this);
}

void TForm::Closed() {
  if (THost* host = Host()) host->FormClosed(*this);
}

}  // namespace vcl
