#include "desktop/HelpWindow.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "desktop/HelpPlace.h"

namespace desktop {

HelpWindow::HelpWindow(const QString& title, const QString& guide_html)
    : line_(new QLabel), guide_(new QTextBrowser), close_(nullptr) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);  // built again, with a fresh guide, when asked again

  line_->setWordWrap(true);
  line_->setTextFormat(Qt::PlainText);
  line_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  guide_->setOpenLinks(false);
  guide_->setHtml(guide_html);
  guide_->setAccessibleName(guide_->documentTitle());
  guide_->setVisible(!guide_html.isEmpty());

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QWidget::close);
  close_ = buttons_->button(QDialogButtonBox::Close);
  // The style's close icon is a small bitmap that blurs when the desktop scales windows up.
  close_->setIcon(QIcon());

  auto* body = new QWidget;
  body_ = new QVBoxLayout(body);
  top_ = new QHBoxLayout;
  top_->addWidget(line_, 1);
  body_->addLayout(top_);
  body_->addWidget(guide_, 1);
  body_->addWidget(buttons_);
  setCentralWidget(body);

  const QFontMetrics text(font());
  resize(88 * text.averageCharWidth(),
         guide_html.isEmpty() ? sizeHint().height() : 40 * text.height());
  guide_->setFocus();
}

void HelpWindow::ShowInFront(const QString& line) {
  line_->setText(line);
  if (place_) Place();
  show();
  raise();
  activateWindow();
}

QSize HelpWindow::LeastSize(int line_width) const {
  const QFontMetrics text(font());
  const int width = 32 * text.averageCharWidth();
  const QMargins margins = centralWidget()->layout()->contentsMargins();
  const int spacing = centralWidget()->layout()->spacing();
  const int line = line_->heightForWidth(line_width - margins.left() - margins.right());
  const int guide =
      guide_->isHidden() ? 0 : 5 * guide_->fontMetrics().lineSpacing() + 2 * guide_->frameWidth();
  return {width, margins.top() + line + spacing + guide + spacing + close_->sizeHint().height() +
                     margins.bottom()};
}

void HelpWindow::PlaceBeside(const QWidget* program, const QRect& keep_clear) {
  program_ = program;
  keep_clear_ = keep_clear;
  place_ = true;
}

namespace {

// On Wayland the compositor puts every window where it likes; a program can only ask for
// a size.
bool DesktopPlacesWindows() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

// Once the line is in: how high it is depends on how it wraps.
void HelpWindow::Place() {
  place_ = false;
  const QScreen* screen = program_ ? program_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // A new window gets the frame the program's window has; with no window manager, none.
  const QWindow* handle = program_ ? program_->windowHandle() : nullptr;
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  // At a scale of 1.5, say, the frame's pixels come back rounded to whole pixels of the
  // program's own, and a window set flush with the screen's edge may overrun it by one of
  // the screen's pixels: the last one is left alone.
  const qreal ratio = screen->devicePixelRatio();
  const int spare = ratio == std::floor(ratio) ? 0 : 1;
  const QRect available = screen->availableGeometry().adjusted(0, 0, -spare, -spare);
  // Where the window is only short of room in height, the line has its whole width.
  const int line_width = std::min(width(), available.width() - frame.left() - frame.right());
  const QSize least = LeastSize(line_width).boundedTo(size());
  QRect program = handle ? handle->frameGeometry() : QRect();
  QRect keep_clear = keep_clear_;
  if (DesktopPlacesWindows() && !program.isEmpty()) {
    // The desktop does not say where it put the program's window either. Taken to be
    // centred, the window leaves the least room on its wider side that any place could
    // leave: a help window that fits there fits beside it wherever it really is, and a
    // desktop that keeps new windows clear of others can put it there.
    QRect centred(QPoint(0, 0), program.size());
    centred.moveCenter(available.center());
    keep_clear.translate(centred.topLeft() - program.topLeft());
    program = centred;
  }
  const QRect outer = PlaceHelpWindow({available, program, keep_clear, frame, size(), least});
  if (outer.height() < size().grownBy(frame).height()) Compact();
  resize(outer.size().shrunkBy(frame));
  move(outer.topLeft());
}

// Short of height, the window gives the guide what it can: the Close button goes up beside
// the line, where the line has the room to spare, and the margins narrow.
void HelpWindow::Compact() {
  body_->removeWidget(buttons_);
  top_->addWidget(buttons_, 0, Qt::AlignTop);
  const QMargins margins = body_->contentsMargins();
  body_->setContentsMargins(margins.left() / 2, margins.top() / 2, margins.right() / 2,
                            margins.bottom() / 2);
}

QString HelpWindow::Line() const {
  return line_->text();
}

// Escape reaches the window from the guide and the button, which leave it unused.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace desktop
