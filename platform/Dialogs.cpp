#include "platform/Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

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

// The box keeps the size it first takes, at least the width given: a box of fixed size
// has nothing to maximise. A message box sizes itself to its text when it shows, so a strut
// under the text keeps it wide enough.
void FixSize(QDialog& box, int least_width) {
  box.adjustSize();
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(least_width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  } else if (box.layout()) {
    box.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  }
  box.setFixedSize(std::max(box.width(), least_width), box.height());
}

// The window a box takes the keyboard from: the active one, or, when a box has just
// handed the keyboard back and the desktop has not yet said so, that window.
QPointer<QWidget> given_back;

QWidget* HasTheKeyboard(const QDialog& box) {
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (box.parentWidget()) return box.parentWidget()->window();
  return given_back;
}

// The box had the keyboard. With no window manager, nothing gives it back to the window
// that had it before once the box has gone: the keys would reach no window until a click.
void KeyboardBackTo(QWidget* window, const QDialog& box) {
  const QWidget* active = QApplication::activeWindow();
  if (window && window->isVisible() && (!active || active == &box || !active->isVisible())) {
    window->activateWindow();
    given_back = window;
  }
}

// A box asks for no minimise button, but a window manager may draw one all the same
// (openbox does), and minimising a box there hides the program's window with it: with no
// task bar nothing is left on the screen, and nothing brings the program back. While it
// is open, a box minimised comes back at once, and the program's window with it.
class NeverMinimised : public QObject {
 public:
  explicit NeverMinimised(QDialog& box) : box_(box) { box_.installEventFilter(this); }
  ~NeverMinimised() override { box_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && box_.isMinimized()) {
      // Once the window manager's change has been taken in.
      QTimer::singleShot(0, this, [this] {
        if (!box_.isMinimized()) return;
        box_.setWindowState(box_.windowState() & ~Qt::WindowMinimized);
        box_.activateWindow();
      });
    }
    return false;
  }

 private:
  QDialog& box_;
};

}  // namespace

int RunBox(QDialog& box, BoxPlace place) {
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  FixSize(box, WidthForCaption(box.windowTitle()));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (place == BoxPlace::ScreenCentre && screen) {
    box.move(screen->geometry().center() - box.rect().center());
  }
  const QPointer<QWidget> had_the_keyboard = HasTheKeyboard(box);
  const NeverMinimised stays(box);
  const int result = box.exec();
  KeyboardBackTo(had_the_keyboard, box);
  return result;
}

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
  RunBox(box);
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
  const bool ok = RunBox(box, BoxPlace::ScreenCentre) == QDialog::Accepted;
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
