// Looks for a help file by its bare name in a list of folders and judges, without opening
// or reading it, whether the desktop can show it: a regular, readable file of a sensible
// size, of a type the desktop has a viewer registered for. Says in one line why not.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace desktop {

// A folder to look in, and the words that name it for the user ("the current folder").
struct HelpFolder {
  QString path;
  QString named;
};

// What to do with the help file asked for.
struct HelpVerdict {
  QString file;  // the file to hand to the desktop; empty when it cannot be
  QString line;  // what the user is told if the file is not shown
  bool HandOver() const { return !file.isEmpty(); }
};

// The desktop entry registered for a MIME type, empty when none is.
using ApplicationLookup = std::function<QString(const QString& mime_type)>;

// Larger than any help file; a file this big is not handed to a viewer.
constexpr qint64 kLargestHelpFile = qint64(64) * 1024 * 1024;

// The first usable file of that name, in the order of the folders, wins; when there is
// none, the line tells of the first entry of that name found, or that there is none.
HelpVerdict JudgeHelpFile(const QString& name, const std::vector<HelpFolder>& folders,
                          const ApplicationLookup& registered_for);

}  // namespace desktop
