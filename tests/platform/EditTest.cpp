// The one-line edit box: OnChange after every change of its text, at once and nested when
// a handler changes the text; typing; no length limit; 8-bit texts kept.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct EditForm : TForm {
  TEdit edit{*this};
};

struct EditBox : ::testing::Test {
  EditForm form;
  TEdit& edit = form.edit;
  std::vector<std::string> seen;  // the text as each OnChange saw it
  void SetUp() override {
    edit.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &edit);
      seen.push_back(edit.Text());
    };
  }
};

TEST_F(EditBox, OnChangeRunsAtOnceForEachSetTextThatChangesTheText) {
  const struct {
    const char* text;
    bool changes;
  } steps[] = {
      {"", false},  // "" on an empty box
      {"12", true}, {"12", false}, {"123", true}, {"", true}, {"", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    const std::size_t before = seen.size();
    edit.SetText(step.text);
    // Already run when SetText returns, and saw the new text.
    ASSERT_EQ(seen.size(), before + (step.changes ? 1 : 0));
    if (step.changes) {
      EXPECT_EQ(seen.back(), step.text);
    }
    EXPECT_EQ(edit.Text(), step.text);
  }
}

TEST_F(EditBox, AHandlerThatClearsTheTextRunsOnChangeAgainNested) {
  int depth = 0;
  std::vector<std::string> log;
  edit.OnChange = [&](TObject*) {
    ++depth;
    log.push_back("enter " + std::to_string(depth) + " '" + edit.Text() + "'");
    if (!edit.Text().empty()) edit.SetText("");
    log.push_back("leave " + std::to_string(depth));
    --depth;
  };

  edit.SetText("wrong");

  EXPECT_EQ(log, (std::vector<std::string>{"enter 1 'wrong'", "enter 2 ''", "leave 2", "leave 1"}));
  EXPECT_EQ(edit.Text(), "");
}

TEST_F(EditBox, TypingRunsOnChangeForEachKey) {
  QTest::keyClicks(edit.LineEdit(), "250");
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "25", "250"}));
  QTest::keyClick(edit.LineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(seen.back(), "25");
  EXPECT_EQ(edit.Text(), "25");
}

TEST_F(EditBox, TextsOfAnyLengthAndByteValueAreKeptWhole) {
  const std::string long_text(100000, '7');
  const std::string accented = "caf\xE9 \xC0 \xFF\xA0 end";
  for (const std::string& text : {long_text, accented}) {
    edit.SetText(text);
    EXPECT_EQ(edit.Text(), text);
    EXPECT_EQ(seen.back(), text);
  }
  // Typing at the end of a long text is not refused either.
  edit.SetText(long_text);
  edit.LineEdit()->end(false);
  QTest::keyClicks(edit.LineEdit(), "8");
  EXPECT_EQ(edit.Text().size(), long_text.size() + 1);
}

}  // namespace
}  // namespace vcl::test
