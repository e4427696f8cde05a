#include "desktop/HelpWindow.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace desktop {

HelpWindow::HelpWindow(const QString& title, const QString& guide_html)
    : line_(new QLabel), guide_(new QTextBrowser) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);  // built again, with a fresh guide, when asked again

  line_->setWordWrap(true);
  line_->setTextFormat(Qt::PlainText);
  line_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  guide_->setOpenLinks(false);
  guide_->setHtml(guide_html);
  guide_->setAccessibleName(guide_->documentTitle());
  guide_->setVisible(!guide_html.isEmpty());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  // The style's close icon is a small bitmap that blurs when the desktop scales windows up.
  buttons->button(QDialogButtonBox::Close)->setIcon(QIcon());

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->addWidget(line_);
  layout->addWidget(guide_, 1);
  layout->addWidget(buttons);
  setCentralWidget(body);

  const QFontMetrics text(font());
  resize(88 * text.averageCharWidth(),
         guide_html.isEmpty() ? sizeHint().height() : 40 * text.height());
  guide_->setFocus();
}

void HelpWindow::ShowInFront(const QString& line) {
  line_->setText(line);
  show();
  raise();
  activateWindow();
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
