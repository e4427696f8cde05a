/*
 * Runs xdg-mime as a child process and blocks until it names the default application for a MIME
 * type or the time limit passes. Each failure comes back as an empty string.
 */
#include "desktop/DefaultApplication.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace desktop {

QString DefaultApplicationFor(const QString& mime_type, int timeout_ms) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (tool.isEmpty()) return QString();
  QProcess lookup;
  lookup.setStandardInputFile(QProcess::nullDevice());
  lookup.setStandardErrorFile(QProcess::nullDevice());
  // The type goes over as one argument: no shell ever sees it.
  lookup.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mime_type});
  if (!lookup.waitForFinished(timeout_ms)) {
    lookup.kill();
    // Collects the killed child, waiting up to one more second on top of timeout_ms.
    lookup.waitForFinished(1000);
    return QString();
  }
  if (lookup.exitStatus() != QProcess::NormalExit || lookup.exitCode() != 0) return QString();
  const QString answer = QString::fromLocal8Bit(lookup.readAllStandardOutput());
  // Only the first line counts; no output gives an empty string.
  return answer.section(QLatin1Char('\n'), 0, 0).trimmed();
}

}  // namespace desktop
