/*
 * Finds a help file, hands it to the desktop through a replaceable function, and puts each failure
 * into one message box that is reused while it lives. An opening request passes the search, the
 * readability check and the hand-over in turn, and the path is remembered only when all three
 * succeed.
 */
#include "platform/HelpEngine.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/Application.h"
#include "platform/Classes.h"

namespace vcl {

HelpEngine::HelpEngine()
    : open_url([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

HelpEngine::~HelpEngine() {
  delete report_;
}

QString HelpEngine::FindFile(const QString& name) const {
  for (const QString& folder : {QDir::currentPath(), QCoreApplication::applicationDirPath()}) {
    QFileInfo candidate(QDir(folder), name);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return QString();
}

bool HelpEngine::WinHelp(const std::string& file_name, unsigned command, std::intptr_t) {
  if (command == HELP_QUIT) {
    if (report_) report_->close();
    return true;
  }
  if (command != HELP_CONTENTS) return false;
  const QString name = ToQString(file_name);
  const QString path = FindFile(name);
  if (path.isEmpty()) {
    ShowReport(QStringLiteral("Cannot find the help file \"%1\".").arg(name));
    return false;
  }
  if (!QFileInfo(path).isReadable() || !open_url(QUrl::fromLocalFile(path))) {
    ShowReport(QStringLiteral("Cannot open the help file \"%1\".").arg(path));
    return false;
  }
  opened_ = path;
  return true;
}

QString HelpEngine::Report() const {
  // Closing hides the box at once but Qt deletes it later, so a box that still exists may already
  // be closed.
  return report_ && report_->isVisible() ? report_->text() : QString();
}

void HelpEngine::ShowReport(const QString& text) {
  if (!report_) {
    report_ =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Help"), text, QMessageBox::Close);
    // The box deletes itself once closed; the QPointer then reads null, and the next report builds
    // a new one.
    report_->setAttribute(Qt::WA_DeleteOnClose);
    report_->setWindowModality(Qt::NonModal);
  }
  report_->setText(text);
  report_->show();
  report_->raise();
}

}  // namespace vcl
