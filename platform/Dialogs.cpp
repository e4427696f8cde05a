#include "platform/Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "platform/Classes.h"
#include "platform/Host.h"

namespace vcl {

namespace {

const DialogSeam* current_seam = nullptr;

constexpr int kInputMaxLength = 255;

QWidget* DialogParent() {
  return Host() ? Host()->BoxParent() : nullptr;
}

std::string Title() {
  return Host() ? Host()->BoxCaption() : std::string();
}

// A box opened while the application is ending would return at once, every time; the
// handler that asked for it is unwound instead.
void AbortIfTerminating() {
  if (Host() && Host()->Ending()) throw EAbort();
}

// A window manager writes the caption in the box's title bar, often in bold, beside an
// icon and up to three buttons with some room between them; a box only as wide as its
// prompt would see the caption cut short there.
int WidthForCaption(const QString& caption) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int beside = 6 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QFontMetrics(bold).horizontalAdvance(caption) + beside;
}

}  // namespace

QString LinesForQt(const std::string& text) {
  QString lines = ToQString(text);
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

void ShowMessage(const std::string& text) {
  AbortIfTerminating();
  if (current_seam && current_seam->show_message) {
    current_seam->show_message(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(Title()), LinesForQt(text), QMessageBox::Ok,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& default_text) {
  AbortIfTerminating();
  if (current_seam && current_seam->input_box) {
    std::optional<std::string> typed = current_seam->input_box(caption, prompt, default_text);
    return typed ? *typed : default_text;
  }
  QInputDialog box(DialogParent());
  box.setWindowTitle(ToQString(caption));
  box.setLabelText(LinesForQt(prompt));
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(ToQString(default_text));
  if (auto* field = box.findChild<QLineEdit*>()) {
    field->setMaxLength(kInputMaxLength);
    field->selectAll();
  }
  box.adjustSize();
  box.resize(std::max(box.width(), WidthForCaption(box.windowTitle())), box.height());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    box.move(screen->geometry().center() - box.rect().center());
  }
  const bool ok = box.exec() == QDialog::Accepted;
  AbortIfTerminating();
  return ok ? FromQString(box.textValue()) : default_text;
}

ScopedDialogSeam::ScopedDialogSeam(DialogSeam seam)
    : previous_(current_seam), seam_(std::move(seam)) {
  current_seam = &seam_;
}

ScopedDialogSeam::~ScopedDialogSeam() {
  current_seam = previous_;
}

}  // namespace vcl
