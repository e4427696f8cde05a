// InputBox through the real Qt box: caption, prompt lines, a 255-character field starting with
// the default selected, centred on the screen, and what each way of closing gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <functional>

#include "EventLoop.h"
#include "SharedMainForm.h"
#include "platform/Dialogs.h"

namespace vcl::test {
namespace {

// InputBox does not return until its box closes, so the callback copies what the box shows into
// `seen` while it is open, and the checks run afterwards on the copies.
TEST(InputBox, StartsWithTheDefaultSelectedInAFieldOf255CharactersCentredOnTheScreen) {
  // The main form, which the box opens over, is away from the centre of the screen.
  TForm& main_form = SharedMainForm();
  // With a client area of 200 x 150 at the top left, the form's middle lies near (100, 75), so on
  // a screen of ordinary size a box centred on the form would miss the small tolerance checked
  // below.
  main_form.SetLeft(0);
  main_form.SetTop(0);
  main_form.SetClientWidth(200);
  main_form.SetClientHeight(150);
  main_form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_form.Window()));
  struct {
    QString title, prompt, field, selected;
    // Stays -1 if no line edit is found, so the check for 255 then fails.
    int max_length = -1;
    QPoint centre, screen_centre;
  } seen;
  ModalAnswerer answerer([&](QWidget* box) {
    seen.title = box->windowTitle();
    if (auto* input = qobject_cast<QInputDialog*>(box)) seen.prompt = input->labelText();
    if (auto* field = box->findChild<QLineEdit*>()) {
      seen.field = field->text();
      seen.selected = field->selectedText();
      seen.max_length = field->maxLength();
    }
    seen.centre = box->geometry().center();
    seen.screen_centre = QGuiApplication::primaryScreen()->geometry().center();
    QTest::keyClick(box, Qt::Key_Escape);
  });

  InputBox("Words per set", "How many words\rin each set?", "3");

  ASSERT_EQ(answerer.Answered(), 1);
  EXPECT_EQ(seen.title, "Words per set");
  EXPECT_EQ(seen.prompt, "How many words\nin each set?");
  EXPECT_EQ(seen.field, "3");
  EXPECT_EQ(seen.selected, "3");
  EXPECT_EQ(seen.max_length, 255);
  // Adds the distance across to the distance down: 2 and 2 passes, 3 and 2 fails. The slack leaves
  // room for rounding to whole pixels.
  EXPECT_LE((seen.centre - seen.screen_centre).manhattanLength(), 4);
  // The form is shared between tests, so it is not left showing for the next one.
  main_form.Window()->hide();
}

TEST(InputBox, GivesBackTheTypedTextOnEnterAndTheDefaultOtherwise) {
  using Answer = std::function<void(QDialog*, QLineEdit*)>;
  const struct {
    const char* name;
    Answer answer;
    std::string expected;
  } cases[] = {
      {"typed, Enter",
       [](QDialog*, QLineEdit* field) {
         // The default is selected, so typing replaces it: the result is " 250 ", not "1400 250 ",
         // and the spaces at both ends are kept.
         QTest::keyClicks(field, " 250 ");
         QTest::keyClick(field, Qt::Key_Return);
       },
       " 250 "},
      {"accented, OK",
       [](QDialog* box, QLineEdit* field) {
         // The result is expected as the same single Latin-1 bytes, E9 and E0, not as UTF-8 pairs.
         field->setText(QString::fromLatin1("d\xE9j\xE0"));
         box->accept();
       },
       "d\xE9j\xE0"},
      {"emptied, Enter",
       [](QDialog*, QLineEdit* field) {
         // Delete removes the selected default. An accepted empty field gives an empty string,
         // which must not be taken for a cancelled box and turned back into the default.
         QTest::keyClick(field, Qt::Key_Delete);
         QTest::keyClick(field, Qt::Key_Return);
       },
       ""},
      {"default kept, Enter",
       [](QDialog*, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }, "1400"},
      {"typed, Escape",
       [](QDialog*, QLineEdit* field) {
         // The 9 replaces the selected 1400 in the field, so getting 1400 back shows that the
         // typed text was dropped.
         QTest::keyClicks(field, "9");
         QTest::keyClick(field, Qt::Key_Escape);
       },
       "1400"},
      {"typed, closed",
       [](QDialog* box, QLineEdit* field) {
         QTest::keyClicks(field, "9");
         box->close();
       },
       "1400"},
      {"typed, Cancel",
       [](QDialog* box, QLineEdit* field) {
         QTest::keyClicks(field, "9");
         box->reject();
       },
       "1400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswerer answerer([&](QWidget* box) {
      auto* dialog = qobject_cast<QDialog*>(box);
      auto* field = box->findChild<QLineEdit*>();
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(field, nullptr);
      c.answer(dialog, field);
    });
    EXPECT_EQ(InputBox("Time to view", "Milliseconds:", "1400"), c.expected);
    EXPECT_EQ(answerer.Answered(), 1);
  }
}

TEST(InputBox, TheFieldTakesNoMoreThan255Characters) {
  ModalAnswerer answerer([&](QWidget* box) {
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Of the 300 sevens typed the last 45 are dropped, and Enter still accepts the rest.
    QTest::keyClicks(field, QString(300, QLatin1Char('7')));
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_EQ(InputBox("Long", "Type:", ""), std::string(255, '7'));
}

}  // namespace
}  // namespace vcl::test
