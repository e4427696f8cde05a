// Help > Contents: a help file in the current folder goes to the desktop as a file URL; a
// missing one is reported in a window of the engine's own that does not block.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

#include "EventLoop.h"
#include "platform/Application.h"
#include "platform/HelpEngine.h"

namespace vcl::test {
namespace {

constexpr char kHelpFile[] = "VELMTESTHELP.HLP";

// The application's help engine, with the hand-over to the desktop recorded instead, and
// the current folder, help file and engine put back afterwards.
struct Help : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    saved_folder = QDir::currentPath();
    saved_help_file = Application->HelpFile;
    saved_open_url = Application->Help().open_url;
    Application->HelpFile = kHelpFile;
    Application->Help().open_url = [this](const QUrl& url) {
      opened.push_back(url);
      return open_result;
    };
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
  }
  void TearDown() override {
    Application->HelpCommand(HELP_QUIT, 0);
    Application->Help().open_url = saved_open_url;
    Application->HelpFile = saved_help_file;
    QDir::setCurrent(saved_folder);
  }
  QString PutHelpFile() {
    const QString path = QDir(folder.path()).absoluteFilePath(kHelpFile);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("help");
    return path;
  }
  // The engine's report window, if one shows.
  static QMessageBox* ReportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    }
    return nullptr;
  }

  QTemporaryDir folder;
  QString saved_folder;
  std::string saved_help_file;
  std::function<bool(const QUrl&)> saved_open_url;
  std::vector<QUrl> opened;
  bool open_result = true;
  ModalAnswerer modal_boxes{[](QWidget* box) { box->close(); }};
};

TEST_F(Help, AFileInTheCurrentFolderIsOpenedAsAFileUrl) {
  const QString path = PutHelpFile();

  EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "file");
  EXPECT_EQ(opened[0].toLocalFile(), path);
  EXPECT_EQ(Application->Help().OpenedFile(), path);
  EXPECT_EQ(Application->Help().Report(), QString());
  EXPECT_EQ(ReportWindow(), nullptr);
}

TEST_F(Help, AMissingFileIsReportedInAWindowThatDoesNotBlock) {
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));

  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Application->Help().Report().contains(kHelpFile));
  QMessageBox* report = ReportWindow();
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  RunEventsFor(20);
  EXPECT_EQ(modal_boxes.Answered(), 0);

  // Asked again, the one window says so again.
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));
  EXPECT_EQ(ReportWindow(), report);

  EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
  EXPECT_EQ(Application->Help().Report(), QString());
  EXPECT_EQ(ReportWindow(), nullptr);
}

TEST_F(Help, AFileTheDesktopCannotOpenIsReported) {
  const QString path = PutHelpFile();
  open_result = false;

  EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(Application->Help().Report().contains(path));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
  EXPECT_EQ(ReportWindow(), nullptr);
}

}  // namespace
}  // namespace vcl::test
