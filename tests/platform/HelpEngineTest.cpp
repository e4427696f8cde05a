// Help > Contents: where the engine looks for the help file, when it hands the file to the
// desktop's viewer, and what its own window says otherwise, for good files and bad ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "EventLoop.h"
#include "desktop/HelpEngine.h"
#include "platform/Application.h"

namespace vcl::test {
namespace {

using desktop::ApplicationLookup;
using desktop::HelpEngine;
using desktop::HelpWindow;

// Sends help commands through Application against real entries on disk, while the engine's two
// ways out to the desktop, the lookup of a viewer and the opening of a URL, are lambdas that
// record their argument and give back what the test prepared. A typical test puts an entry in the
// current or the program's folder, sends HELP_CONTENTS, then compares the result, the recorded
// calls and the engine's one-line report. The engine belongs to the application and outlives a
// test, so the fixture restores what it replaced and closes the engine's window.
const QString kWinHelp = QStringLiteral("application/winhlp");
// The type that gives a web browser away: in the browser case below the same entry is registered
// for this type and for kWinHelp.
const QString kWebLinks = QStringLiteral("x-scheme-handler/http");

// The application's help engine, with the desktop's lookup and hand-over recorded instead,
// in a current folder of its own; everything is put back afterwards.
struct Help : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    saved_folder = QDir::currentPath();
    saved_help_file = Application->HelpFile;
    saved_help_title = Application->HelpTitle;
    Application->HelpTitle = "Test Help";
    saved_lookup = Engine().registered_for;
    saved_open_url = Engine().open_url;
    // A bare file name without a folder, so the engine has to search for it. For process 4321 it
    // is VELMTEST-4321.hlp.
    Application->HelpFile = FromQString(name);
    Engine().registered_for = [this](const QString& type) {
      asked.push_back(type);
      // Asks count() first because operator[] alone would add an empty entry for each unknown
      // type. The null string stands for no registered application.
      return registered.count(type) ? registered[type] : QString();
    };
    Engine().open_url = [this](const QUrl& url) {
      opened.push_back(url);
      return open_result;
    };
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
  }
  void TearDown() override {
    // Closes a window the test left open and frees it before the next test. The lambdas replaced
    // below hold a pointer to this fixture, so they must not stay in the engine after it is
    // destroyed.
    Application->HelpCommand(HELP_QUIT, 0);
    FreeClosedWindows();
    Engine().registered_for = saved_lookup;
    Engine().open_url = saved_open_url;
    Application->HelpFile = saved_help_file;
    Application->HelpTitle = saved_help_title;
    // Leaves the scratch folder before the QTemporaryDir member is destroyed and deletes it.
    QDir::setCurrent(saved_folder);
    QFile::remove(InProgramFolder());
  }

  static HelpEngine& Engine() { return Application->Help(); }
  static void FreeClosedWindows() {
    // Deferred deletes otherwise wait for an event loop. Sending them here, for all objects since
    // the receiver is null, lets a test see at once that a closed window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The file must have some content, since an empty one is refused as a bad entry.
  static void Write(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("?_\x03\x00 help");
  }

  QString InCurrent() const { return QDir(folder.path()).filePath(name); }
  // The program's folder is shared by every test process: the name holds the process id.
  QString InProgramFolder() const {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
  }
  QString CurrentFolder() const {
    return "the current folder (" + QDir::toNativeSeparators(QDir::currentPath()) + ")";
  }
  QString ProgramFolder() const {
    return "the program's folder (" +
           QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + ")";
  }
  QString InCurrentFolder() const { return "\"" + name + "\" in " + CurrentFolder(); }
  // Starts the line for a usable file whose viewer is the trouble; InCurrentFolder starts the line
  // for an entry that is itself unusable.
  QString FoundInCurrentFolder() const {
    return "\"" + name + "\" was found in " + CurrentFolder();
  }
  // The line of the engine's window, empty when no window shows.
  QString Line() const { return Engine().Report(); }

  QTemporaryDir folder;
  const QString name = QStringLiteral("VELMTEST-%1.hlp").arg(QCoreApplication::applicationPid());
  std::map<QString, QString> registered;  // MIME type: desktop entry
  std::vector<QString> asked;
  std::vector<QUrl> opened;
  // The answer of the recorded hand-over; false plays a viewer that does not start.
  bool open_result = true;

  QString saved_folder;
  std::string saved_help_file, saved_help_title;
  ApplicationLookup saved_lookup;
  std::function<bool(const QUrl&)> saved_open_url;
};

TEST_F(Help, AFileInTheCurrentFolderGoesToTheViewerRegisteredForItsType) {
  Write(InCurrent());
  registered[kWinHelp] = "test-viewer.desktop";

  EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(InCurrent()));
  EXPECT_EQ(Engine().OpenedFile(), InCurrent());
  // Checks the first question alone, which leaves room for a further one about web links.
  EXPECT_EQ(asked.front(), kWinHelp);
  EXPECT_EQ(Engine().Window(), nullptr);
}

TEST_F(Help, TheProgramsFolderIsLookedInAfterTheCurrentFolder) {
  registered[kWinHelp] = "test-viewer.desktop";
  Write(InProgramFolder());
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
  // The program's copy stays in place, so the second call proves the order of the folders and not
  // just that each is searched.
  Write(InCurrent());
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));

  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toLocalFile(), InProgramFolder());
  EXPECT_EQ(opened[1].toLocalFile(), InCurrent());  // the current folder comes first
  EXPECT_EQ(Line(), QString());
}

TEST_F(Help, WithoutAFileItsWindowNamesBothFoldersAndDoesNotBlock) {
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));

  EXPECT_EQ(Line(), "\"" + name + "\" was not found in " + CurrentFolder() + " or in " +
                        ProgramFolder() + ".");
  EXPECT_TRUE(opened.empty());
  // With no file there is no type to look up, so the desktop is not asked.
  EXPECT_TRUE(asked.empty());
  HelpWindow* window = Engine().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Test Help");  // as the program named it
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->parentWidget(), nullptr);  // a window beside the program's, not over it
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(window->Guide()->isVisibleTo(window));  // no guide is built in for this name
}

TEST_F(Help, AFileWithNoViewerForItsTypeGetsTheWindowThatSaysSo) {
  Write(InCurrent());
  const QString type = "WinHelp help file (application/winhlp)";
  const struct {
    const char* what;
    std::map<QString, QString> registered;
    bool opens;
    QString line;
  } cases[] = {
      {"nothing registered",
       {},
       true,
       FoundInCurrentFolder() + ", but no viewer is installed for its type, " + type + "."},
      {"only the web browser, registered for everything",
       {{kWinHelp, "browser.desktop"}, {kWebLinks, "browser.desktop"}},
       true,
       FoundInCurrentFolder() + ", but only a web browser is registered for its type, " + type +
           "."},
      {"a viewer that does not start",
       {{kWinHelp, "viewer.desktop"}},
       false,
       FoundInCurrentFolder() + ", but its viewer, viewer.desktop, could not be started."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    registered = c.registered;
    open_result = c.opens;
    opened.clear();

    EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));

    EXPECT_EQ(Line(), c.line);
    // The hand-over is reached in the last case alone, where it fails: one URL recorded. In the
    // other two the engine stops before it, so `opens` is true there without being used and the
    // count is 0.
    EXPECT_EQ(opened.size(), c.opens ? 0u : 1u);
  }
}

TEST_F(Help, BadEntriesGetTheWindowWithTheirLineWithoutBeingOpened) {
  registered[kWinHelp] = "test-viewer.desktop";
  // 8 × 2^30 is 8,589,934,592 bytes. The cast comes before the shift because the result does not
  // fit a 32-bit int.
  const qint64 huge = qint64(8) << 30;  // sparse: takes no room on the disk
  const struct {
    const char* what;
    std::function<bool(const QString&)> make;
    QString says;
  } cases[] = {
      {"empty", [](const QString& p) { return QFile(p).open(QIODevice::WriteOnly); }, " is empty."},
      {"huge",
       [huge](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly) && f.resize(huge);
       },
       " is " + QLocale().formattedDataSize(huge) + ", too large for a help file."},
      {"a folder", [](const QString& p) { return QDir().mkdir(p); },
       " is a folder, not a help file."},
      {"a dangling link", [](const QString& p) { return QFile::link("no-such-file.hlp", p); },
       " is a link to a file that does not exist."},
      // Opening a FIFO that nobody writes to would hang the program.
      {"a FIFO",
       [](const QString& p) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
       " is not an ordinary file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make(InCurrent()));

    EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));
    EXPECT_EQ(Line(), InCurrentFolder() + c.says);
    EXPECT_TRUE(opened.empty());
    // The entry is turned down from what is on the disk, before any viewer is looked up.
    EXPECT_TRUE(asked.empty());

    // A usable file in the program's folder is shown instead.
    Write(InProgramFolder());
    // The bad entry is still in the current folder here, so this shows that it does not end the
    // search.
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), InProgramFolder());

    opened.clear();
    asked.clear();
    QFile::remove(InProgramFolder());
    // QFile::remove fails on a folder, which rmdir then takes. The entry has to go because the
    // next case makes its own under the same name.
    if (!QFile::remove(InCurrent())) QDir().rmdir(InCurrent());
  }
}

// The superuser reads any file, so this runs as an unprivileged user too (see CMakeLists).
using HelpAsUser = Help;
TEST_F(HelpAsUser, AFileTheUserCannotReadGetsTheWindowThatSaysSo) {
  Write(InCurrent());
  ASSERT_TRUE(QFile::setPermissions(InCurrent(), QFile::Permissions()));
  // Asks whether the missing permission has any effect rather than who the user is. Where it has
  // none, the engine could read the file and the expected line would not appear.
  if (access(QFile::encodeName(InCurrent()).constData(), R_OK) == 0) {
    GTEST_SKIP() << "this user can read a file with no read permission (the superuser)";
  }
  registered[kWinHelp] = "test-viewer.desktop";

  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));

  EXPECT_EQ(Line(), InCurrentFolder() + " cannot be read: you have no permission to read it.");
  EXPECT_TRUE(opened.empty());
}

TEST_F(Help, ItsWindowComesToTheFrontAgainAndClosesOnEscapeCloseOrQuit) {
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));
  // A QPointer turns null when the window is deleted, which is what the checks after each way of
  // closing rely on.
  QPointer<HelpWindow> window = Engine().Window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  // Asked again while it is open: the same window, with the line as found now.
  Write(InCurrent());
  // Still false, as no viewer is registered in this test: the new file changes the line from not
  // found to found without a viewer.
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));
  EXPECT_EQ(Engine().Window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(Line().startsWith(FoundInCurrentFolder())) << Line().toStdString();

  // The key goes to the text view inside the window, so Escape has to work from a child too.
  QTest::keyClick(window->Guide(), Qt::Key_Escape);
  FreeClosedWindows();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(Line(), QString());

  Application->HelpCommand(HELP_CONTENTS, 0);
  window = Engine().Window();
  ASSERT_TRUE(window);
  // Found by its type alone, so the check of its text makes sure that it is the intended button.
  auto* close = window->findChild<QPushButton*>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), "Close");
  QTest::mouseClick(close, Qt::LeftButton);
  FreeClosedWindows();
  EXPECT_TRUE(window.isNull());

  Application->HelpCommand(HELP_CONTENTS, 0);
  window = Engine().Window();
  ASSERT_TRUE(window);
  // Quitting reports success although no file was handed to a viewer.
  EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
  FreeClosedWindows();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(Line(), QString());
}

}  // namespace
}  // namespace vcl::test
