/*
 * Answers help commands. For a contents request JudgeHelpFile searches the folders and decides
 * whether the desktop's viewer gets the file; if it does not, or opening fails, the engine's own
 * window shows the verdict's line above or beside nothing else it must look up, since the guide is
 * built in.
 */
#include "desktop/HelpEngine.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "desktop/DefaultApplication.h"
#include "desktop/HelpWindow.h"

namespace desktop {
namespace {

QString GuideFor(const QString& file_name) {
  // completeBaseName drops only the last suffix: "guide.v2.hlp" leads to ":/help/guide.v2.html". A
  // resource that does not exist gives an empty guide.
  QFile guide(QStringLiteral(":/help/%1.html").arg(QFileInfo(file_name).completeBaseName()));
  if (!guide.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(guide.readAll());
}

}  // namespace

HelpEngine::HelpEngine()
    : registered_for([](const QString& type) { return DefaultApplicationFor(type); }),
      open_url([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

HelpEngine::~HelpEngine() {
  // window_ is null if the window was never built or has already been deleted, and deleting null
  // does nothing.
  delete window_;
}

std::vector<HelpFolder> HelpEngine::Folders() {
  return {{QDir::currentPath(), QStringLiteral("the current folder")},
          {QCoreApplication::applicationDirPath(), QStringLiteral("the program's folder")}};
}

bool HelpEngine::WinHelp(const QString& file_name, unsigned command, std::intptr_t) {
  if (command == HELP_QUIT) {
    if (window_) window_->close();
    // Quitting succeeds even when no window was open.
    return true;
  }
  if (command != HELP_CONTENTS) return false;
  const HelpVerdict verdict = JudgeHelpFile(file_name, Folders(), registered_for);
  if (verdict.HandOver() && open_url(QUrl::fromLocalFile(verdict.file))) {
    opened_ = verdict.file;
    return true;
  }
  ShowOwnWindow(file_name, verdict.line);
  return false;
}

QString HelpEngine::Report() const {
  return window_ && window_->isVisible() ? window_->Line() : QString();
}

void HelpEngine::KeepInView(QWidget* program, std::function<QRect()> part) {
  program_ = program;
  keep_in_view_ = std::move(part);
}

void HelpEngine::ShowOwnWindow(const QString& file_name, const QString& line) {
  // Built on first use only: nothing of it costs the program's start-up.
  if (!window_) {
    window_ = new HelpWindow(window_title, GuideFor(file_name));
    // While this window exists, its guide and the placing done here are kept; later requests
    // change only the line.
    window_->PlaceBeside(program_, program_ && keep_in_view_ ? keep_in_view_() : QRect());
  }
  window_->ShowInFront(line);
}

}  // namespace desktop
