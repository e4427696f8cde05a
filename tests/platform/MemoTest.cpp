// The memo and its lines: what is added shows in the box line by line once the box
// shows, Clear empties both, and an index out of range is an error.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <stdexcept>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct MemoForm : TForm {
  TMemo memo{*this};
};

QString Shown(const TMemo& memo) {
  return memo.Editor() ? memo.Editor()->toPlainText() : QString();
}

TEST(Memo, LinesShowInTheBoxInTheOrderAdded) {
  MemoForm form;
  TStrings& lines = form.memo.Lines;
  lines.Add("fox");
  lines.Add("");
  lines.Add("caf\xE9");
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], "fox");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "caf\xE9");
  form.Show();
  EXPECT_EQ(Shown(form.memo), QString::fromLatin1("fox\n\ncaf\xE9"));

  lines.Add("more");  // while the box shows, at once
  EXPECT_EQ(Shown(form.memo), QString::fromLatin1("fox\n\ncaf\xE9\nmore"));
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(Shown(form.memo), QString());
}

TEST(Memo, AnIndexOutOfRangeIsAnError) {
  MemoForm form;
  form.memo.Lines.Add("only");
  for (int index : {-1, 1, 100}) {
    EXPECT_THROW(form.memo.Lines[index], std::out_of_range) << index;
  }
}

}  // namespace
}  // namespace vcl::test
