#include "platform/Application.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "desktop/DestroyedWindows.h"
#include "desktop/EndRequests.h"
#include "desktop/Style.h"
#include "platform/Dialogs.h"

namespace vcl {

TApplication* Application = nullptr;

namespace {

// Gives the application its icon just after the first paint of anything in the window.
class IconAfterFirstPaint : public QObject {
 public:
  IconAfterFirstPaint(QWidget* window, std::vector<TIconImage> images)
      : window_(window), images_(std::move(images)) {
    if (!images_.empty()) qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { QApplication::setWindowIcon(Icon()); });
    }
    return false;
  }

 private:
  // The pixels as they are: no image reader, so none of Qt's image-format plug-ins.
  QIcon Icon() const {
    QIcon icon;
    for (const TIconImage& image : images_) {
      icon.addPixmap(
          QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.Pixels), image.Size,
                                    image.Size, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
  }

  QWidget* window_;
  std::vector<TIconImage> images_;
};

}  // namespace

TApplication::TApplication(const std::string& program_name)
    : arg0_(program_name), argv_{arg0_.data(), nullptr}, qt_(argc_, argv_) {
  QApplication::setQuitOnLastWindowClosed(false);  // the main form's closing ends the run
  QApplication::setStyle(new desktop::Style);
  fonts_.Wait();
  Application = this;
  SetHost(this);
}

TApplication::~TApplication() {
  FreeForms();
  help_.reset();
  if (Host() == this) SetHost(nullptr);
  if (Application == this) Application = nullptr;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  TForm* built = form.get();
  forms_.push_back(std::move(form));
  if (!main_form_) main_form_ = built;
  built->DoCreate();
}

int TApplication::Run() {
  int code = 0;
  // Lives until the forms are freed, when Qt destroys their windows: the server's word on
  // one that was already gone is not passed on.
  desktop::DestroyedWindows destroyed([this](QWidget* window) { WindowDestroyed(window); });
  if (main_form_ && !terminated_) {
    if (!DesktopEntry.empty()) QGuiApplication::setDesktopFileName(ToQString(DesktopEntry));
    IconAfterFirstPaint icon(main_form_->Window(), Icon);
    main_form_->Show();
    desktop::EndRequests from_outside([this] { Terminate(); });
    code = QApplication::exec();
  }
  if (!HelpFile.empty()) HelpCommand(HELP_QUIT, 0);
  FreeForms();
  return code;
}

void TApplication::Terminate() {
  End(0);
}

void TApplication::End(int code) {
  terminated_ = true;
  QTimer::singleShot(0, &qt_, [code] { QApplication::exit(code); });
}

// Another program destroyed one of the windows. Without its main window the program cannot
// go on, and ends as it does when the display's connection breaks: one line, status 1.
// Any other window (a box, the help window) is as good as closed by the user.
void TApplication::WindowDestroyed(QWidget* window) {
  if (main_form_ && window == main_form_->Window()) {
    std::fprintf(stderr, "%s: the window was destroyed by another program\n", arg0_.c_str());
    End(1);
  } else {
    window->close();
  }
}

bool TApplication::HelpCommand(unsigned command, std::intptr_t data) {
  desktop::HelpEngine& engine = Help();
  engine.window_title = ToQString(HelpTitle);
  return engine.WinHelp(ToQString(HelpFile), command, data);
}

desktop::HelpEngine& TApplication::Help() {
  if (!help_) help_ = std::make_unique<desktop::HelpEngine>();
  return *help_;
}

void TApplication::ShowException(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, ToQString(Title), LinesForQt(error.what()),
                  QMessageBox::Ok, BoxParent());
  box.setTextFormat(Qt::PlainText);
  RunBox(box);
}

void TApplication::FreeForms() {
  main_form_ = nullptr;
  while (!forms_.empty()) forms_.pop_back();
}

QWidget* TApplication::BoxParent() const {
  return main_form_ ? main_form_->Window() : nullptr;
}

// Closing the main form ends the application.
void TApplication::FormClosed(TForm& form) {
  if (&form == main_form_) Terminate();
}

}  // namespace vcl
