// Help > Contents, Help > About and SPECIAL: their texts, the help engine's window with
// VELM's guide when there is no help file to show, and a round going on behind them.
#include <qpa/qwindowsysteminterface.h>
#include <QDialog>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>

#include <set>

#include "FormFixture.h"
#include "desktop/HelpEngine.h"

namespace velm::test {
namespace {

// Runs the form's Help and SPECIAL handlers directly and checks what reaches the user, either as
// message text caught by a scripted dialog seam or in the help engine's own window. Guide builds
// on Help by moving the process into an empty temporary folder, so that Help > Contents finds no
// VELM.hlp and opens the guide instead. The current folder and the help engine are shared by the
// whole process, so tests that change them put them back. Several Guide tests read the guide's
// HTML from the resources and hold its marked quotes, numbers and claims against what a live form
// does.
struct Help : FormFixture {
  BoxScript boxes;
};

// Splits at carriage returns alone: "a\r\rb" gives "a", "" and "b", and an empty message gives one
// empty line. A line feed would stay inside its line as an ordinary character.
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

// The handler runs twice because the second text must equal the first; a text that grew or changed
// with each showing would fail here.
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
  // rfind searching from position 0 can match only at the start, so this is a prefix test and the
  // rest of the line is left open.
  EXPECT_EQ(lines[6].rfind("You can find more of his work at https://www.example.com/", 0), 0u);
  EXPECT_EQ(lines[7], "Not found? Search the web for Quendry and Tarnwick Software.");
  // Looked for in the whole message, because Lines would keep a line feed within a line and the
  // count of eight would not show it.
  EXPECT_EQ(boxes.messages[0].find('\n'), std::string::npos);
}

// Comparing two showings would catch a handler that altered its stored text while unscrambling it.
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
  // Each character must be printable ASCII, from space to tilde. The line's wording is not pinned;
  // a failure prints the character's code, since the character itself may not be readable.
  for (char c : lines[1]) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "The help file that is supplied with this, unless I've");
  EXPECT_EQ(lines[4], "updated it, has references to \"KOV30\", which probably also");
  EXPECT_EQ(lines[5], "apply to this application (VELM).");
}

TEST_F(Help, TheRoundGoesOnBehindAMessageBox) {
  form->Timer1.SetInterval(30);
  // qWait keeps the event loop running inside the box, so the timer can fire while the command has
  // not yet returned. 150 ms is five intervals of 30 ms.
  boxes.while_message_open = [] { QTest::qWait(150); };  // the user reads for a while
  vcl::ScopedDialogSeam seam(boxes.Seam());
  form->buGoClick(nullptr);
  for (auto command :
       {&TVELMf1::menHelpAboutClick, &TVELMf1::menSpecClick, &TVELMf1::menSetAllCAPS1Click}) {
    // Each command needs a round with its words on view again; the check that follows makes sure
    // the empty caption seen later is really a change.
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
  // Five seconds keeps the view time from ending during the test, so the words and the running
  // timer can be compared before and after.
  form->Timer1.SetInterval(5000);
  form->buGoClick(nullptr);
  // Held by value, so that it keeps the state from before the command even if the form's own state
  // changes.
  const ExerciseState before = form->State();
  const std::string words = form->laDispWords.Caption();

  form->menHelpContentsClick(nullptr);
  // Put back before the expectations, and before the temporary folder is removed at the end of the
  // test.
  QDir::setCurrent(saved);

  // indexOf gives -1 when the text is absent, so the report must name the file it looked for.
  EXPECT_NE(vcl::Application->Help().Report().indexOf("VELM.hlp"), -1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the report does not block
  EXPECT_TRUE(boxes.messages.empty());                    // nothing of the program's own
  EXPECT_EQ(form->laDispWords.Caption(), words);
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_EQ(form->State().QuestionWord, before.QuestionWord);
  EXPECT_EQ(form->State().RoundRunning, before.RoundRunning);
  vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
  // Lets the event loop run for a moment, so that work HELP_QUIT may have left to it is done
  // before the report is read.
  QTest::qWait(10);
  EXPECT_TRUE(vcl::Application->Help().Report().isEmpty());
}

TEST_F(Help, ContentsHandsAHelpFileItFindsToItsViewer) {
  QTemporaryDir folder;
  QFile file(folder.filePath("VELM.hlp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("help");
  // Closing writes the buffered bytes out, so the file is complete before the engine looks for it.
  file.close();
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  desktop::HelpEngine& engine = vcl::Application->Help();
  const auto saved_lookup = engine.registered_for;
  const auto saved_open_url = engine.open_url;
  // Names a viewer for the Windows help type alone; any other type gets an empty string, so a
  // lookup under a different type would not lead to the viewer.
  engine.registered_for = [](const QString& type) {
    return type == "application/winhlp" ? QString("viewer.desktop") : QString();
  };
  QUrl asked;
  // Records the URL and reports success without starting a program. It refers to a local variable,
  // so the engine must not keep it beyond this test; the saved functions are put back below.
  engine.open_url = [&](const QUrl& url) {
    asked = url;
    return true;
  };
  form->menHelpContentsClick(nullptr);
  QDir::setCurrent(saved);
  engine.registered_for = saved_lookup;
  engine.open_url = saved_open_url;
  EXPECT_EQ(asked, QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  // With the file handed over to a viewer, the engine must not open its own window as well.
  EXPECT_EQ(engine.Window(), nullptr);
}

// Help > Contents where no help file is: the engine's window with VELM's guide.
struct Guide : Help {
  // The form is built first, in the original folder; only then does the process move to the empty
  // one, where it stays until TearDown.
  void SetUp() override {
    Help::SetUp();
    ASSERT_TRUE(empty.isValid());
    saved_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
  }
  // The order matters: the engine is told to quit, deletions it left to the event loop are carried
  // out, and the process leaves the temporary folder before that folder is removed along with the
  // fixture.
  void TearDown() override {
    vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
    // No event loop is running at this point, so deferred deletions are delivered by hand; a null
    // receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(saved_folder);
  }
  // Gives the engine's window, which the caller does not own, or null when there is none. A second
  // call while the window is open gives the same one.
  desktop::HelpWindow* Open() {
    form->menHelpContentsClick(nullptr);
    return vcl::Application->Help().Window();
  }
  // Removes its folder when destroyed, which comes after TearDown has moved the process out of it.
  QTemporaryDir empty;
  QString saved_folder;
};

TEST_F(Guide, ShowsUnderTheLineAndScrollsByTheKeyboard) {
  desktop::HelpWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // Only the beginning is compared, since the folder named after the bracket differs from run to
  // run.
  EXPECT_TRUE(window->Line().startsWith("\"VELM.hlp\" was not found in the current folder ("));
  QTextBrowser* guide = window->Guide();
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(guide->accessibleName(), "VELM's guide");
  EXPECT_EQ(QApplication::focusWidget(), guide);
  const QString text = guide->toPlainText();
  // Takes the captions from the live menu, so renaming a command without changing the guide fails
  // here.
  for (const vcl::TMenuItem* item : {&form->menSetTimeToView, &form->menSetWordsPerSet1,
                                     &form->menSetWrdList, &form->menSetAllCAPS1}) {
    EXPECT_TRUE(text.contains(vcl::ToQString(item->Caption()))) << item->Caption();
  }

  QScrollBar* bar = guide->verticalScrollBar();
  // Without a scroll range every position would be 0 and the key checks below would prove nothing.
  ASSERT_GT(bar->maximum(), 0) << "the guide fits the window: nothing to scroll";
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(guide, Qt::Key_PageDown);
  // The place after one page is the mark that Down and Space must both end beyond; exact steps are
  // not fixed, as they depend on the font and the window.
  const int one_page = bar->value();
  EXPECT_GT(one_page, 0);
  QTest::keyClick(guide, Qt::Key_Down);
  EXPECT_GT(bar->value(), one_page);
  QTest::keyClick(guide, Qt::Key_Space);
  EXPECT_GT(bar->value(), one_page);
  QTest::keyClick(guide, Qt::Key_End);
  EXPECT_EQ(bar->value(), bar->maximum());
  QTest::keyClick(guide, Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);

  // Asked again, the window comes to the front where the reader left it.
  QTest::keyClick(guide, Qt::Key_PageDown);
  const int place = bar->value();
  EXPECT_EQ(Open(), window);
  EXPECT_EQ(bar->value(), place);
}

// Texts the program shows on its window and in its boxes, as driven through a round, the
// round guard, the settings' refusals and All CAPS; lines of a message count singly.
std::set<std::string> ProgramTexts(TVELMf1& form, BoxScript& boxes) {
  std::set<std::string> texts;
  // Stores the whole text and each of its lines, so the guide may quote a single line of a longer
  // message. For a text of one line the second insertion changes nothing.
  auto keep = [&](const std::string& text) {
    texts.insert(text);
    for (const std::string& line : Lines(text)) texts.insert(line);
  };
  for (const vcl::TMenuItem* item :
       {&form.menSetHead, &form.menSetTimeToView, &form.menSetWordsPerSet1, &form.menSetWrdList,
        &form.menSetAllCAPS1, &form.menHelp1, &form.menHelpContents, &form.menHelpAbout,
        &form.menQuit, &form.menSpec}) {
    keep(item->Caption());
  }
  for (const vcl::TButton* button : {&form.buGo, &form.buRestart, &form.buQuit}) {
    keep(button->Caption());
  }
  // Captions are overwritten as the round moves on, so this has to run after each step whose texts
  // are wanted.
  auto labels = [&] {
    for (const vcl::TLabel* label :
         {&form.laRightWrong, &form.laDispWords, &form.laQuestion, &form.laCapPercentRight,
          &form.laCapNumDone, &form.laCapTimeToView, &form.laPercentRight, &form.laNumDone,
          &form.laTimeToView}) {
      keep(label->Caption());
    }
  };
  labels();
  vcl::ScopedDialogSeam seam(boxes.Seam());
  // Runs twice, so that what the command says on its second use is collected as well as on its
  // first.
  form.menSetAllCAPS1Click(nullptr);
  form.menSetAllCAPS1Click(nullptr);
  form.buGoClick(nullptr);
  labels();
  form.menSetTimeToViewClick(nullptr);  // refused during a round
  labels();
  // Twenty answers take in the message for a completed round. The settings are asked for again
  // only after this loop, because a running round refuses them.
  for (int answer = 1; answer <= 20; ++answer) {
    // Ends the view time at once by calling the timer's handler, with no waiting.
    form.Timer1Timer(nullptr);
    // A letter that is neither y nor n is tried once, so that any text it brings up is collected
    // too.
    if (answer == 1) form.eAns.SetText("q");
    const bool right = answer != 2;
    // Every answer but the second is right. With right true, a shown word gets "y" and one not
    // shown gets "n"; for answer 2 right is false, so a shown word gets "n" and one not shown gets
    // "y".
    form.eAns.SetText(form.State().WasShown == right ? "y" : "n");
    labels();
  }
  // The view time box refuses 99 and abc and takes 1400; the words box then refuses 6 and takes 3.
  // The script throws when it runs out, so each box must end on a value it accepts.
  boxes.entries = {"99", "abc", "1400", "6", "3"};
  form.menSetTimeToViewClick(nullptr);
  form.menSetWordsPerSet1Click(nullptr);
  for (const auto* list : {&boxes.messages, &boxes.captions, &boxes.prompts}) {
    for (const std::string& text : *list) keep(text);
  }
  return texts;
}

TEST_F(Guide, QuotesTheProgramsTextsExactly) {
  QFile source(":/help/VELM.html");
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(source.readAll());
  const std::set<std::string> program = ProgramTexts(*form, boxes);
  // Both verdicts must have been collected, or the script did not really give right and wrong
  // answers and the comparison would be made against too few texts.
  ASSERT_TRUE(program.count("You got the previous one RIGHT!"));
  ASSERT_TRUE(program.count("Sorry, previous answer was wrong."));

  std::set<std::string> quoted;
  // The shortest match stops at the first closing tag, so two quotes on one line stay apart, and
  // the option lets a quote run across line breaks in the source.
  const QRegularExpression says(R"(<span class="says">(.*?)</span>)",
                                QRegularExpression::DotMatchesEverythingOption);
  for (auto match = says.globalMatch(html); match.hasNext();) {
    // Turns entities and inner tags into plain text; simplified then trims the ends and makes any
    // run of white space one space, so a quote wrapped over two lines still matches. Program texts
    // are not treated this way, so one with doubled spaces could not be quoted.
    const QString text = QTextDocumentFragment::fromHtml(match.next().captured(1)).toPlainText();
    quoted.insert(vcl::FromQString(text.simplified()));
  }
  // Holds in one direction only: each quote must be a program text, but the program may show texts
  // the guide leaves out. An empty set would pass, which the loop below rules out.
  for (const std::string& text : quoted) EXPECT_TRUE(program.count(text)) << '"' << text << '"';
  // The verdicts, the guard and the refusals are among what it quotes.
  for (const char* text : {"You got the previous one RIGHT!", "Sorry, previous answer was wrong.",
                           "Congratulations! You have completed a round.",
                           "Finish this round or restart before changing settings.", "Not a number",
                           "You must specify more than 99 ms.", "You must specify 2,3,4 or 5."}) {
    EXPECT_TRUE(quoted.count(text)) << text;
  }
}

// The numbers the guide gives for the settings and the round, each marked with a class of
// its own, are what the program does: the first value of a setting, the first it accepts
// and the one below it that it refuses, the size of the word list, the answers in a round.
TEST_F(Guide, GivesTheProgramsDefaultsAndLimits) {
  QFile source(":/help/VELM.html");
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(source.readAll());
  vcl::ScopedDialogSeam seam(boxes.Seam());
  // Whether the command, given `refused` and then `accepted`, refuses the one and keeps the
  // other; a value it surely takes ends its loop where it does not.
  auto draws_the_line = [&](void (TVELMf1::*command)(vcl::TObject*), int refused, int accepted,
                            const std::function<int()> held) {
    boxes.messages.clear();
    boxes.entries = {std::to_string(refused), std::to_string(accepted), "3000", "3"};
    ((*form).*command)(nullptr);
    // For a least view time of 100 the entries are 99, 100, 3000 and 3: 99 brings one message, 100
    // is kept and two entries remain. Had 99 been taken, there would be no message and three left;
    // had 100 been refused, a second message.
    const bool drawn =
        boxes.messages.size() == 1 && boxes.entries.size() == 2 && held() == accepted;
    // Drops the spare entries so that they cannot answer a later box.
    boxes.entries.clear();
    return drawn;
  };
  const auto view_time = [&] { return static_cast<int>(form->Timer1.Interval()); };
  const auto words = [&] { return static_cast<int>(form->State().WordsPerSet); };
  const auto answers_in_a_round = [&] {
    form->buGoClick(nullptr);
    int answers = 0;
    // The cap of 1000 ends the count if the round never stops. Answering "y" each time is enough,
    // since the number of answers matters here and not whether they are right.
    while (form->State().RoundRunning && answers < 1000) {
      form->Timer1Timer(nullptr);
      form->eAns.SetText("y");
      ++answers;
    }
    return answers;
  };
  // The order counts, because all rows share one form: the defaults must be read before the rows
  // on limits enter new values and leave the settings changed.
  const struct {
    const char* mark;
    std::function<bool(int)> holds;
  } facts[] = {
      {"view-time-default", [&](int v) { return view_time() == v; }},
      {"words-default", [&](int v) { return words() == v; }},
      {"list-size", [&](int v) { return form->Memo1.Lines.Count() == v; }},
      {"view-time-least",
       [&](int v) { return draws_the_line(&TVELMf1::menSetTimeToViewClick, v - 1, v, view_time); }},
      {"words-least",
       [&](int v) { return draws_the_line(&TVELMf1::menSetWordsPerSet1Click, v - 1, v, words); }},
      {"words-most",
       [&](int v) { return draws_the_line(&TVELMf1::menSetWordsPerSet1Click, v + 1, v, words); }},
      {"round-length", [&](int v) { return answers_in_a_round() == v; }},
  };
  for (const auto& fact : facts) {
    SCOPED_TRACE(fact.mark);
    const QRegularExpression marked(
        QStringLiteral(R"(<span class="%1">(\d+)</span>)").arg(fact.mark));
    auto found = marked.globalMatch(html);
    // A missing mark must fail, since the loop below would otherwise check nothing; a number given
    // in several places is checked at each.
    ASSERT_TRUE(found.hasNext()) << "the guide gives no " << fact.mark;
    while (found.hasNext()) {
      const int value = found.next().captured(1).toInt();
      EXPECT_TRUE(fact.holds(value)) << "the guide says " << value;
    }
  }
}

// The claims the guide and the manual page make of what VELM does, each marked where it is
// made (class="claim-NAME" in the guide; in the manual page a comment naming it just
// before): both make each of them, every claim they mark is one the program keeps, and
// each is checked on a form of its own.
TEST_F(Guide, ItsClaimsAndTheManualPagesHold) {
  // The new form is built before the old one is destroyed, so for a moment both exist. The claims
  // capture the pointer by reference and therefore act on the new form.
  auto fresh_form = [&] {
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
  };
  // Returns a bool instead of using ShowActive, whose assertion would leave only the helper and
  // let the claim carry on.
  auto shown_active = [&] {
    form->Show();
    return QTest::qWaitForWindowActive(form->Window());
  };
  // The menu bar let go: no menu open, nothing marked on it, the keyboard where it was.
  auto let_go = [&](QWidget* had_the_keyboard) {
    QMenuBar* menu_bar = form->Window()->menuBar();
    return QApplication::activePopupWidget() == nullptr && !menu_bar->hasFocus() &&
           menu_bar->activeAction() == nullptr && QApplication::focusWidget() == had_the_keyboard;
  };
  const struct {
    const char* name;
    std::function<bool()> holds;
  } claims[] = {
      {"percent-right",
       [&] {
         const bool empty_before_go = form->laPercentRight.Caption().empty();
         vcl::ScopedDialogSeam seam(boxes.Seam());
         form->buGoClick(nullptr);
         std::vector<std::string> until_the_fourth;
         for (int answer = 1; answer <= 4; ++answer) {
           until_the_fourth.push_back(form->laPercentRight.Caption());
           form->Timer1Timer(nullptr);
           form->eAns.SetText(form->State().WasShown ? "y" : "n");
         }
         // The caption is read before each of the four answers, so after 0, 1, 2 and 3 of them,
         // and must be "--" each time. After the fourth right answer it is "100".
         return empty_before_go && until_the_fourth == std::vector<std::string>(4, "--") &&
                form->laPercentRight.Caption() == "100";
       }},
      {"close-waits-for-the-box",
       [&] {
         if (!shown_active()) return false;
         auto ask_to_close = [&] {
           // Synchronous delivery has the request handled before the call returns, so the window's
           // visibility can be checked straight afterwards.
           QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
               form->Window()->windowHandle());
         };
         // While each real box is open, the desktop asks the window to close.
         int boxes_open = 0, stayed = 0;
         QTimer poll;
         // No seam is set here, so each handler waits inside a real box and only the timer can act
         // meanwhile. Every tick that finds a visible box asks the window to close, notes whether
         // both stayed, and then rejects the box so that the handler can return.
         poll.callOnTimeout([&] {
           auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
           if (!box || !box->isVisible()) return;
           ++boxes_open;
           ask_to_close();
           if (form->Window()->isVisible() && box->isVisible()) ++stayed;
           box->reject();
         });
         poll.start(10);
         form->menHelpAboutClick(nullptr);      // a message
         form->menSetTimeToViewClick(nullptr);  // a box that asks for a number; Cancel
         poll.stop();
         const bool waited = boxes_open == 2 && stayed == 2 && form->Window()->isVisible();
         // With the boxes closed, the same request closes it.
         ask_to_close();
         return waited && !form->Window()->isVisible();
       }},
      {"refused-number-stays",
       [&] {
         vcl::ScopedDialogSeam seam(boxes.Seam());
         // Refused and kept; not a view time at all; Cancel; taken.
         boxes.entries = {"99", "-5", std::nullopt, "1400"};
         form->menSetTimeToViewClick(nullptr);
         // 1400 is offered first. 99 is refused but offered again; -5 is refused and leaves 99 on
         // offer; so does Cancel, which also brings a message; 1400 is then taken. That makes four
         // offers and three messages.
         return boxes.defaults_offered == std::vector<std::string>{"1400", "99", "99", "99"} &&
                boxes.messages.size() == 3 && boxes.entries.empty() &&
                form->Timer1.Interval() == 1400u;
       }},
      {"help-window-beside",
       [&] {
         form->Show();
         if (!QTest::qWaitForWindowExposed(form->Window())) return false;
         desktop::HelpWindow* help = Open();
         if (!help || !QTest::qWaitForWindowExposed(help)) return false;
         const QRect screen = form->Window()->screen()->availableGeometry();
         const QRect program = form->Window()->frameGeometry();
         // Staying on the screen and not overlapping are both needed, since a window pushed off
         // the edge would avoid the overlap too.
         const bool beside =
             screen.contains(help->frameGeometry()) && !help->frameGeometry().intersects(program);
         // The help window belongs to the engine and not to the form, so a fresh form would not
         // remove it; it is closed here before the next claim.
         vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         return beside;
       }},
      {"menu-f10-again",
       [&] {
         if (!shown_active()) return false;
         QWidget* had_the_keyboard = QApplication::focusWidget();
         QTest::keyClick(form->Window(), Qt::Key_F10);
         QWidget* menu = QApplication::activePopupWidget();
         if (menu != form->menSetHead.Submenu()) return false;
         // Sent to the open menu, which holds the keyboard while it is up, and not to the main
         // window.
         QTest::keyClick(menu, Qt::Key_F10);
         return let_go(had_the_keyboard);
       }},
      {"menu-clicked-escape",
       [&] {
         if (!shown_active()) return false;
         QWidget* had_the_keyboard = QApplication::focusWidget();
         QMenuBar* menu_bar = form->Window()->menuBar();
         // actionGeometry is in the menu bar's own coordinates, as mouseClick expects for that
         // widget.
         QTest::mouseClick(menu_bar, Qt::LeftButton, {},
                           menu_bar->actionGeometry(form->menSetHead.Action()).center());
         QWidget* menu = QApplication::activePopupWidget();
         if (menu != form->menSetHead.Submenu()) return false;
         QTest::keyClick(menu, Qt::Key_Escape);
         return let_go(had_the_keyboard);
       }},
  };

  QFile guide_source(":/help/VELM.html");
  ASSERT_TRUE(guide_source.open(QIODevice::ReadOnly));
  QFile manual_source(VELM_MANUAL_PAGE);
  ASSERT_TRUE(manual_source.open(QIODevice::ReadOnly)) << VELM_MANUAL_PAGE;
  // The guide's mark must be the whole beginning of a class attribute, while the manual's must
  // fill a comment line by itself; the multiline option makes the line anchors match at every line
  // of the page.
  const struct {
    const char* document;
    QString text;
    QRegularExpression mark;
  } documents[] = {
      {"the guide", QString::fromUtf8(guide_source.readAll()),
       QRegularExpression(R"re(class="claim-([a-z0-9-]+)")re")},
      {"the manual page", QString::fromUtf8(manual_source.readAll()),
       QRegularExpression(R"re(^\.\\" claim: ([a-z0-9-]+)$)re",
                          QRegularExpression::MultilineOption)},
  };
  std::set<std::string> known;
  for (const auto& claim : claims) known.insert(claim.name);
  for (const auto& document : documents) {
    SCOPED_TRACE(document.document);
    std::set<std::string> marked;
    for (auto found = document.mark.globalMatch(document.text); found.hasNext();) {
      marked.insert(vcl::FromQString(found.next().captured(1)));
    }
    // The two loops catch opposite gaps: a claim marked in a document with no check in the table,
    // and a check whose claim that document does not make.
    for (const std::string& name : marked) EXPECT_TRUE(known.count(name)) << "unchecked: " << name;
    for (const std::string& name : known) EXPECT_TRUE(marked.count(name)) << "not made: " << name;
  }
  for (const auto& claim : claims) {
    SCOPED_TRACE(claim.name);
    fresh_form();
    // Clears entries, offers and messages left by the claim before, which the next one would
    // otherwise count as its own.
    boxes = BoxScript();
    EXPECT_TRUE(claim.holds()) << "the program does otherwise";
  }
}

TEST_F(Guide, ARoundGoesOnBehindIt) {
  form->Timer1.SetInterval(20);
  ShowActive();
  form->buGoClick(nullptr);
  desktop::HelpWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  ASSERT_TRUE(WaitForQuestion());
  EXPECT_EQ(form->laDispWords.Caption(), "");
  EXPECT_TRUE(form->eAns.Enabled());
  // Typed straight into the answer box, because the keyboard focus is in the help window.
  QTest::keyClicks(form->eAns.Widget(), form->State().WasShown ? "y" : "n");
  EXPECT_EQ(form->laNumDone.Caption(), "1");
  EXPECT_EQ(form->laRightWrong.Caption(), "You got the previous one RIGHT!");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(form->State().RoundRunning);
}
}  // namespace
}  // namespace velm::test
