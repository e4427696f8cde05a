// The help engine: shows a help file's contents when asked, in a window of the desktop
// outside the program's, and says so in a short report window of its own when it cannot.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

class QMessageBox;

namespace vcl {

class HelpEngine {
 public:
  HelpEngine();
  ~HelpEngine();

  // HELP_CONTENTS opens the file, looked for by its name in the current folder and then
  // the program's folder; HELP_QUIT closes the engine's windows. Never blocks.
  bool WinHelp(const std::string& file_name, unsigned command, std::intptr_t data);

  // Where the file was found last, and the report last shown (empty when none is open).
  QString OpenedFile() const { return opened_; }
  QString Report() const;

  // How a found file is handed to the desktop; tests replace it.
  std::function<bool(const QUrl&)> open_url;

 private:
  QString FindFile(const QString& name) const;
  void ShowReport(const QString& text);

  QString opened_;
  QPointer<QMessageBox> report_;
};

}  // namespace vcl
