// The Settings menu: the number commands' entry loops, their guard during a round, and
// All CAPS.
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "FormFixture.h"
#include "runtime/Text.h"

namespace velm::test {
namespace {

// Drives the number commands and the capitals switch by calling the form's handlers directly,
// mostly with scripted boxes standing in for the real ones. A BoxScript supplies the entries and
// records what each box showed; its seam has to be in scope before a command runs. The table test
// walks the loop that stores, checks and asks again, later tests hold the number commands off
// during a round, and the last one lets the real Qt boxes open and answers them from a timer.
const std::string kTimeRefusal =
    "You must specify more than 99 ms.\r1000 gives 1 second (1000 ms) to\rview the words before "
    "they disappear.";
const std::string kWordsRefusal = "You must specify 2,3,4 or 5.";
const std::string kNotANumber = "Not a number";
// An empty optional in a typed list stands for pressing Cancel, which differs from accepting an
// empty text; the table has rows for both.
const std::optional<std::string> kCancel;

enum class Command { TimeToView, WordsPerSet, WordsInList };

// One row of the loop test. The typed entries and the defaults offered have equal length, one per
// box opened, and there is one message fewer, because the last entry is the one that ends the
// loop.
struct Entry {
  const char* name;
  Command command;
  std::vector<std::optional<std::string>> typed;
  std::vector<std::string> defaults_offered;
  std::vector<std::string> messages;
  std::int64_t stored;
};

// Holds the script as a fixture member so that a test can fill it before the command and read the
// record afterwards.
struct Settings : FormFixture {
  BoxScript boxes;

  void Run(Command c) {
    switch (c) {
      case Command::TimeToView:
        form->menSetTimeToViewClick(nullptr);
        break;
      case Command::WordsPerSet:
        form->menSetWordsPerSet1Click(nullptr);
        break;
      case Command::WordsInList:
        form->menSetWrdListClick(nullptr);
        break;
    }
  }
};

TEST_F(Settings, EntryLoopsStoreCheckAndAskAgain) {
  const auto T = Command::TimeToView;
  const auto W = Command::WordsPerSet;
  const auto L = Command::WordsInList;
  // Storing comes before checking, so a refused value can stay in force. In the 99 row the first
  // box offers 1400, 99 is stored and refused, Cancel leaves 99 in place and it is refused again,
  // and 500 ends the loop. In the words rows 6 and 255 are kept and offered next, while -1, 256
  // and 300 are refused without replacing the value. Text that does not parse gives the other
  // message and changes nothing.
  const Entry table[] = {
      {"1200", T, {"1200"}, {"1400"}, {}, 1200},
      {"100 is enough", T, {"100"}, {"1400"}, {}, 100},
      {"99 stored, refused, Cancel refused again",
       T,
       {"99", kCancel, "500"},
       {"1400", "99", "99"},
       {kTimeRefusal, kTimeRefusal},
       500},
      {"leading blanks", T, {" 250"}, {"1400"}, {}, 250},
      {"trailing blank", T, {"250 ", kCancel}, {"1400", "1400"}, {kNotANumber}, 1400},
      {"hexadecimal", T, {"0x64"}, {"1400"}, {}, 100},
      {"negative not stored", T, {"-5", "300"}, {"1400", "1400"}, {kTimeRefusal}, 300},
      {"out of range", T, {"2147483648", kCancel}, {"1400", "1400"}, {kNotANumber}, 1400},
      {"empty", T, {"", kCancel}, {"1400", "1400"}, {kNotANumber}, 1400},
      {"Cancel at once", T, {kCancel}, {"1400"}, {}, 1400},
      {"4", W, {"4"}, {"3"}, {}, 4},
      {"$5", W, {"$5"}, {"3"}, {}, 5},
      {"+2", W, {"+2"}, {"3"}, {}, 2},
      {"2.5", W, {"2.5", kCancel}, {"3", "3"}, {kNotANumber}, 3},
      {"6 stored, 300 not",
       W,
       {"6", "300", "2"},
       {"3", "6", "6"},
       {kWordsRefusal, kWordsRefusal},
       2},
      {"0 and -1",
       W,
       {"0", "-1", kCancel, "5"},
       {"3", "0", "0", "0"},
       {kWordsRefusal, kWordsRefusal, kWordsRefusal},
       5},
      {"256 is not stored", W, {"256", "4"}, {"3", "3"}, {kWordsRefusal}, 4},
      {"255 stored, 256 not",
       W,
       {"255", "256", kCancel, "3"},
       {"3", "255", "255", "255"},
       {kWordsRefusal, kWordsRefusal, kWordsRefusal},
       3},
      {"words in list: 256 is not stored", L, {"256", "5"}, {"3", "3"}, {kWordsRefusal}, 5},
      {"words in list alike",
       L,
       {"6", "300", "4"},
       {"3", "6", "6"},
       {kWordsRefusal, kWordsRefusal},
       4},
  };
  for (const Entry& e : table) {
    SCOPED_TRACE(e.name);
    // Each row needs a new form, since the first box must offer the defaults 1400 and 3, and a
    // stored value would carry over to the next row.
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
    // A marker text: the words commands must leave it alone, and the time command must overwrite
    // it.
    form->laTimeToView.SetCaption("before");
    // Drops the captions, defaults and messages recorded by the previous row before the new seam
    // is made.
    boxes = BoxScript();
    boxes.entries.assign(e.typed.begin(), e.typed.end());
    vcl::ScopedDialogSeam seam(boxes.Seam());
    Run(e.command);
    EXPECT_TRUE(boxes.entries.empty()) << "entries left over";
    EXPECT_EQ(boxes.defaults_offered, e.defaults_offered);
    EXPECT_EQ(boxes.messages, e.messages);
    if (e.command == Command::TimeToView) {
      EXPECT_EQ(form->Timer1.Interval(), static_cast<std::uint32_t>(e.stored));
      EXPECT_EQ(form->laTimeToView.Caption(), std::to_string(e.stored) + " ms");
      EXPECT_EQ(form->State().WordsPerSet, 3);
    } else {
      // Both words commands are checked here: the words-in-list command writes the words per set
      // too, and the view time keeps its default.
      EXPECT_EQ(form->State().WordsPerSet, e.stored);
      EXPECT_EQ(form->laTimeToView.Caption(), "before");  // no label shows words per set
      EXPECT_EQ(form->Timer1.Interval(), 1400u);
    }
  }
}

TEST_F(Settings, BoxesAskWithTheirOwnCaptionsAndPrompts) {
  boxes.entries = {"1200", "4", "5"};
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->menSetTimeToViewClick(nullptr);
  form->menSetWordsPerSet1Click(nullptr);
  form->menSetWrdListClick(nullptr);
  EXPECT_EQ(boxes.captions,
            (std::vector<std::string>{"Set How Long Words Are On View", "Set How Many Words Appear",
                                      "re-write to spec file of words"}));
  EXPECT_EQ(boxes.prompts,
            (std::vector<std::string>{
                "How many ms should words appear?\r(1200 gives 1.2 second view)",
                "How many words in each group? (2-5)", "How many words in each group? (2-5)"}));
}

TEST_F(Settings, NumberCommandsWaitForTheRoundToEnd) {
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  const std::string words = form->laDispWords.Caption();
  for (Command c : {Command::TimeToView, Command::WordsPerSet, Command::WordsInList}) {
    // Green is put back before each command so that black can only come from the guard just run,
    // not from the pass before.
    form->laRightWrong.SetFontColor(vcl::clGreen);
    Run(c);
    EXPECT_EQ(form->laRightWrong.Caption(),
              "Finish this round or restart before changing settings.");
    EXPECT_EQ(StatusColour(), QColor(0, 0, 0));
  }
  EXPECT_TRUE(boxes.captions.empty());  // no box was opened
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_TRUE(form->State().RoundRunning);
  EXPECT_EQ(form->laDispWords.Caption(), words);
  EXPECT_EQ(form->laQuestion.Caption(), "");
}

TEST_F(Settings, WhileTheQuestionIsAskedTheRefusalLeavesItOnTheWindow) {
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  // Calling the timer handler directly ends the view time without waiting, and leaves the timer
  // off.
  form->Timer1Timer(nullptr);  // the view time ends
  const std::string question = form->laQuestion.Caption();
  ASSERT_EQ(question, "Was \"" + form->State().QuestionWord + "\" shown?");
  for (Command c : {Command::TimeToView, Command::WordsPerSet, Command::WordsInList}) {
    Run(c);
    EXPECT_EQ(form->laRightWrong.Caption(),
              "Finish this round or restart before changing settings.");
    EXPECT_EQ(form->laQuestion.Caption(), question);
    EXPECT_TRUE(form->eAns.Enabled());
    EXPECT_FALSE(form->Timer1.Enabled());  // off while asking, and left so
  }
  EXPECT_TRUE(boxes.captions.empty());
  form->eAns.SetText(form->State().WasShown ? "y" : "n");  // the question is still answered
  EXPECT_EQ(form->laRightWrong.Caption(), "You got the previous one RIGHT!");
}

// The window-text colour is black on most desktops; here it is not, so that the guard's
// black shows as its own.
TEST_F(Settings, TheGuardWritesInBlackNotInTheWindowTextColour) {
  // Restores the palette in its destructor, so the application-wide change ends with the test even
  // when an ASSERT returns early.
  struct PaletteWhileHere {
    QPalette saved = QApplication::palette();
    explicit PaletteWhileHere(const QColor& window_text) {
      QPalette palette = saved;
      palette.setColor(QPalette::WindowText, window_text);
      QApplication::setPalette(palette);
    }
    ~PaletteWhileHere() { QApplication::setPalette(saved); }
  } navy(QColor(0, 0, 128));
  // The fixture's form was built under the old palette; a new one is needed to start its status
  // line in navy.
  form = std::make_unique<TVELMf1>();
  form->DoCreate();
  ASSERT_EQ(StatusColour(), QColor(0, 0, 128));  // the status line starts in window text
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  form->menSetWordsPerSet1Click(nullptr);
  EXPECT_EQ(StatusColour(), QColor(0, 0, 0));
}

TEST_F(Settings, BetweenRoundsACommandClearsTheLinesButKeepsTheColour) {
  form->eAns.SetText("y");  // judged before any Go: wrong, in red
  ASSERT_EQ(StatusColour(), QColor(255, 0, 0));
  boxes.entries = {"700"};
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->menSetTimeToViewClick(nullptr);
  EXPECT_EQ(form->laRightWrong.Caption(), "");
  EXPECT_EQ(form->laQuestion.Caption(), "");
  EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
  EXPECT_EQ(form->laDispWords.Caption(), "HERE, some words will appear briefly.");
  EXPECT_FALSE(form->Timer1.Enabled());
  form->buGoClick(nullptr);  // the next round uses the new view time
  EXPECT_EQ(form->Timer1.Interval(), 700u);
}

TEST_F(Settings, AllCapsTurnsOverAndTakesEffectAtTheNextSet) {
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  const std::string on_view = form->laDispWords.Caption();
  form->menSetAllCAPS1Click(nullptr);
  EXPECT_TRUE(form->menSetAllCAPS1.Checked());
  EXPECT_TRUE(form->menSetAllCAPS1.Action()->isChecked());
  EXPECT_EQ(form->laDispWords.Caption(), on_view);  // the set on view is left as it is
  EXPECT_TRUE(form->Timer1.Enabled());              // and the round goes on
  // Ending the view time and answering draws the next set, the first one made with capitals on.
  form->Timer1Timer(nullptr);
  form->eAns.SetText("n");
  const std::string next = form->laDispWords.Caption();
  // Guards the next check: the first set must hold some lower-case letter, or capitals in the
  // second would prove nothing.
  EXPECT_NE(on_view, rtl::UpperCase(on_view));
  EXPECT_EQ(next, rtl::UpperCase(next));
  EXPECT_EQ(form->State().QuestionWord, rtl::UpperCase(form->State().QuestionWord));

  form->menSetAllCAPS1Click(nullptr);
  EXPECT_FALSE(form->menSetAllCAPS1.Checked());
  EXPECT_EQ(boxes.messages,
            (std::vector<std::string>{
                "Until you change the setting again the words will be shown ALL IN CAPITALS "
                "(upper case).",
                "Until you change the setting again the words will not be shown ALL IN "
                "CAPITALS (upper case)."}));
}

// The real Qt boxes, driven as a user would: type 99, read the refusal, then 700.
TEST_F(Settings, RealInputAndMessageBoxes) {
  ShowActive();
  QStringList seen;
  QTimer driver;
  int step = 0;
  // The command below blocks inside modal boxes, so this timer answers them from within their
  // event loops; a tick with no box open does nothing.
  driver.callOnTimeout([&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      auto* field = input->findChild<QLineEdit*>();
      seen << input->windowTitle() << input->labelText() << field->selectedText();
      EXPECT_EQ(field->maxLength(), 255);
      // The leading blank is accepted, as in the table: 99 is stored and refused, and the second
      // box takes 700.
      field->setText(step == 0 ? " 99" : "700");
      ++step;
      QTest::keyClick(field, Qt::Key_Return);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen << box->windowTitle() << box->text();
      QTest::keyClick(box, Qt::Key_Escape);
    }
  });
  driver.start(20);
  form->menSetTimeToViewClick(nullptr);
  driver.stop();
  // Three strings from the first input box, two from the refusal and three from the second input
  // box make 8. Stopping here on any other count keeps the indexes below in range.
  ASSERT_EQ(seen.size(), 8);
  EXPECT_EQ(seen[0], "Set How Long Words Are On View");
  EXPECT_EQ(seen[1], "How many ms should words appear?\n(1200 gives 1.2 second view)");
  EXPECT_EQ(seen[2], "1400");  // the default, all selected
  EXPECT_EQ(seen[3], "VELM");
  // The carriage returns of kTimeRefusal reach the real box as line feeds.
  EXPECT_EQ(seen[4],
            "You must specify more than 99 ms.\n1000 gives 1 second (1000 ms) to\nview the words "
            "before they disappear.");
  EXPECT_EQ(seen[7], "99");  // the refused value stored and offered again
  EXPECT_EQ(form->Timer1.Interval(), 700u);
  EXPECT_EQ(form->laTimeToView.Caption(), "700 ms");
}

}  // namespace
}  // namespace velm::test
