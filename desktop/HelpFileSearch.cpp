/*
 * Searches the given folders in order for a help file and returns a verdict: the file to hand
 * over, if there is one, and a line for the user. Examine classes each entry, and the first usable
 * one goes to ChooseViewer, which settles the matter through the application lookup. With no
 * usable entry, the line tells the first problem met, or that the name was found nowhere.
 */
#include "desktop/HelpFileSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringList>

namespace desktop {
namespace {

enum class Entry { Missing, DanglingLink, Folder, NotAFile, Unreadable, Empty, TooLarge, Usable };

// Only the file's directory entry is asked: a FIFO or a device would block a reader.
Entry Examine(const QFileInfo& entry) {
  // exists() follows links, so a link with no target would pass for Missing if this test did not
  // come first.
  if (entry.isSymLink() && !entry.exists()) return Entry::DanglingLink;
  if (!entry.exists()) return Entry::Missing;
  if (entry.isDir()) return Entry::Folder;
  // Comes before the size test, because a FIFO or device usually reports size 0 and would be
  // called empty.
  if (!entry.isFile()) return Entry::NotAFile;
  if (!entry.isReadable()) return Entry::Unreadable;
  if (entry.size() == 0) return Entry::Empty;
  // A file of exactly kLargestHelpFile bytes still passes.
  if (entry.size() > kLargestHelpFile) return Entry::TooLarge;
  return Entry::Usable;
}

QString InFolder(const HelpFolder& folder) {
  return QStringLiteral("%1 (%2)").arg(folder.named, QDir::toNativeSeparators(folder.path));
}

QString Problem(Entry kind, const QString& where, const QFileInfo& entry) {
  switch (kind) {
    case Entry::DanglingLink:
      return where + QStringLiteral(" is a link to a file that does not exist.");
    case Entry::Folder:
      return where + QStringLiteral(" is a folder, not a help file.");
    case Entry::NotAFile:
      return where + QStringLiteral(" is not an ordinary file.");
    case Entry::Unreadable:
      return where + QStringLiteral(" cannot be read: you have no permission to read it.");
    case Entry::Empty:
      return where + QStringLiteral(" is empty.");
    case Entry::TooLarge:
      return where + QStringLiteral(" is %1, too large for a help file.")
                         .arg(QLocale().formattedDataSize(entry.size()));
    // Missing yields no text, so JudgeHelpFile keeps its first problem empty and can still take
    // one from a later folder.
    case Entry::Missing:
    case Entry::Usable:
      break;
  }
  return QString();
}

QString NotFound(const QString& name, const std::vector<HelpFolder>& folders) {
  QStringList places;
  for (const HelpFolder& folder : folders) places << QStringLiteral("in ") + InFolder(folder);
  // Both values go in with one arg call, so a "%2" inside the file name is not taken for a place
  // marker.
  return QStringLiteral("\"%1\" was not found %2.").arg(name, places.join(QStringLiteral(" or ")));
}

// A file the desktop has a viewer for goes to that viewer; a web browser is no viewer for
// a help file that is not a web page.
HelpVerdict ChooseViewer(const QFileInfo& file, const QString& where,
                         const ApplicationLookup& registered_for) {
  // MatchExtension judges by the file name alone and leaves the content unread.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
  HelpVerdict verdict;
  if (type.isDefault()) {
    verdict.line =
        where + QStringLiteral(", but its type is not known, so no viewer can be chosen.");
    return verdict;
  }
  const QString kind = QStringLiteral("%1 (%2)").arg(type.comment(), type.name());
  const QString application = registered_for(type.name());
  if (application.isEmpty()) {
    verdict.line =
        where + QStringLiteral(", but no viewer is installed for its type, %1.").arg(kind);
  } else if (application == registered_for(QStringLiteral("x-scheme-handler/http"))) {
    // The application is the one registered for http links, so file stays empty and nothing is
    // handed over.
    verdict.line =
        where +
        QStringLiteral(", but only a web browser is registered for its type, %1.").arg(kind);
  } else {
    verdict.file = file.absoluteFilePath();
    // A line is set although the file can be handed over: WinHelp shows it only when opening
    // fails.
    verdict.line =
        where + QStringLiteral(", but its viewer, %1, could not be started.").arg(application);
  }
  return verdict;
}

}  // namespace

HelpVerdict JudgeHelpFile(const QString& name, const std::vector<HelpFolder>& folders,
                          const ApplicationLookup& registered_for) {
  QString first_problem;
  QStringList looked_in;
  for (const HelpFolder& folder : folders) {
    // Cleaning makes "/opt/app/" and "/opt/app" equal, so a program run from its own folder has
    // that folder examined once.
    const QString path = QDir::cleanPath(folder.path);
    if (looked_in.contains(path)) continue;
    looked_in << path;
    const QFileInfo entry(QDir(path), name);
    const Entry kind = Examine(entry);
    const QString where = QStringLiteral("\"%1\" in %2").arg(name, InFolder(folder));
    if (kind == Entry::Usable) {
      // The search ends at the first usable file, even if no viewer is found for it.
      return ChooseViewer(entry,
                          QStringLiteral("\"%1\" was found in %2").arg(name, InFolder(folder)),
                          registered_for);
    }
    // A problem does not stop the search: an empty file in the first folder is reported only if no
    // later folder holds a usable one.
    if (first_problem.isEmpty()) first_problem = Problem(kind, where, entry);
  }
  HelpVerdict verdict;
  verdict.line = first_problem.isEmpty() ? NotFound(name, folders) : first_problem;
  return verdict;
}

}  // namespace desktop
