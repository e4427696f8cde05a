// Help > Contents, Help > About and SPECIAL: their texts, the help engine's report when
// there is no help file, and a round going on behind their boxes.
#include <QDir>
#include <QTemporaryDir>

#include "FormFixture.h"
#include "platform/HelpEngine.h"

namespace velm::test {
namespace {

struct Help : FormFixture {
  BoxScript boxes;
};

std::vector<std::string> Lines(const std::string& message) {
  std::vector<std::string> lines(1);
  for (char c : message) {
    if (c == '\r') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

TEST_F(Help, AboutShowsItsEightLines) {
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->menHelpAboutClick(nullptr);
  form->menHelpAboutClick(nullptr);
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0], boxes.messages[1]);
  const std::vector<std::string> lines = Lines(boxes.messages[0]);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "PROGRAM VERSION: PLEASE QUOTE IF WRITING: ");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "       28 Dec 08, and 57rok ver 30 Dec 08");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].rfind("You can find more of his work at https://www.example.com/", 0), 0u);
  EXPECT_EQ(lines[7], "Not found? Search the web for Quendry and Tarnwick Software.");
  EXPECT_EQ(boxes.messages[0].find('\n'), std::string::npos);
}

TEST_F(Help, SpecialShowsTheNotesWithItsUnscrambledLine) {
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->menSpecClick(nullptr);
  form->menSpecClick(nullptr);
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0], boxes.messages[1]);
  const std::vector<std::string> lines = Lines(boxes.messages[0]);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "Please note: This is an early version of this program. Apologies for any rough "
            "edges. Please bring them to my attention?");
  EXPECT_FALSE(lines[1].empty());
  for (char c : lines[1]) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "The help file that is supplied with this, unless I've");
  EXPECT_EQ(lines[4], "updated it, has references to \"KOV30\", which probably also");
  EXPECT_EQ(lines[5], "apply to this application (VELM).");
}

TEST_F(Help, TheRoundGoesOnBehindAMessageBox) {
  form->Timer1.SetInterval(30);
  boxes.while_message_open = [] { QTest::qWait(150); };  // the user reads for a while
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  for (auto command :
       {&TVELMf1::menHelpAboutClick, &TVELMf1::menSpecClick, &TVELMf1::menSetAllCAPS1Click}) {
    form->buRestartClick(nullptr);
    ASSERT_NE(form->laDispWords.Caption(), "");
    ((*form).*command)(nullptr);
    EXPECT_EQ(form->laDispWords.Caption(), "");  // the view time ended behind the box
    EXPECT_EQ(form->laQuestion.Caption(), "Was \"" + form->State().QuestionWord + "\" shown?");
    EXPECT_TRUE(form->eAns.Enabled());
    EXPECT_TRUE(form->State().RoundRunning);
  }
}

TEST_F(Help, ContentsWithoutAHelpFileLeavesTheExerciseAsItWas) {
  QTemporaryDir empty;
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(empty.path()));
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->Timer1.SetInterval(5000);
  form->buGoClick(nullptr);
  const ExerciseState before = form->State();
  const std::string words = form->laDispWords.Caption();

  form->menHelpContentsClick(nullptr);
  QDir::setCurrent(saved);

  EXPECT_NE(vcl::Application->Help().Report().indexOf("VELM.hlp"), -1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the report does not block
  EXPECT_TRUE(boxes.messages.empty());                    // nothing of the program's own
  EXPECT_EQ(form->laDispWords.Caption(), words);
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_EQ(form->State().QuestionWord, before.QuestionWord);
  EXPECT_EQ(form->State().RoundRunning, before.RoundRunning);
  vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
  QTest::qWait(10);
  EXPECT_TRUE(vcl::Application->Help().Report().isEmpty());
}

TEST_F(Help, ContentsAsksTheDesktopToOpenAHelpFileItFinds) {
  QTemporaryDir folder;
  QFile file(folder.filePath("VELM.hlp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  QUrl asked;
  vcl::Application->Help().open_url = [&](const QUrl& url) {
    asked = url;
    return true;
  };
  form->menHelpContentsClick(nullptr);
  QDir::setCurrent(saved);
  EXPECT_EQ(asked, QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

}  // namespace
}  // namespace velm::test
