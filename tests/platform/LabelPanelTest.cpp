// Labels (caption, font colour, centring, AutoSize against fixed size) and the panel
// (no focus, raised one-pixel frame, a pane to a screen reader).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct LabelForm : TForm {
  TPanel panel{*this};
  TLabel label{*this};
  TLabel in_panel{panel};
  LabelForm() { SetFont("DejaVu Sans", 13); }
};

QLabel* Shown(const TLabel& label) {
  return static_cast<QLabel*>(label.Widget());
}

TEST(Label, CaptionShowsAsPlainTextAndComesBack) {
  LabelForm form;
  for (const char* caption : {"Percent right:", "<b>not bold</b>", "A & B", "caf\xE9", ""}) {
    form.label.SetCaption(caption);
    EXPECT_EQ(form.label.Caption(), caption);
    EXPECT_EQ(Shown(form.label)->text(), QString::fromLatin1(caption));
    EXPECT_EQ(Shown(form.label)->textFormat(), Qt::PlainText);
  }
}

TEST(Label, FontColourSetsTheColourTheTextIsDrawnIn) {
  LabelForm form;
  const struct {
    TColor colour;
    QColor drawn;
  } cases[] = {
      {clGreen, QColor(0, 128, 0)},
      {clRed, QColor(255, 0, 0)},
      {clBlack, QColor(0, 0, 0)},
      {0x00C08040, QColor(0x40, 0x80, 0xC0)},
  };
  for (const auto& c : cases) {
    form.label.SetFontColor(c.colour);
    EXPECT_EQ(form.label.FontColor(), c.colour);
    EXPECT_EQ(Shown(form.label)->palette().color(QPalette::WindowText), c.drawn)
        << std::hex << c.colour;
  }
}

TEST(Label, CentredTextIsCentredAcrossTheLabel) {
  LabelForm form;
  EXPECT_TRUE(Shown(form.label)->alignment() & Qt::AlignLeft);
  form.label.SetAlignment(TAlignment::taCenter);
  EXPECT_TRUE(Shown(form.label)->alignment() & Qt::AlignHCenter);
  form.label.SetAlignment(TAlignment::taLeftJustify);
  EXPECT_TRUE(Shown(form.label)->alignment() & Qt::AlignLeft);
}

TEST(Label, AutoSizeFitsTheTextAndAFixedSizeStays) {
  LabelForm form;
  for (TLabel* label : {&form.label, &form.in_panel}) {
    label->SetBounds(8, 16, 40, 30);
    // The label draws in the form's font.
    EXPECT_EQ(label->Widget()->font().pixelSize(), 13);
    const QFontMetrics metrics(label->Widget()->font());

    // Fixed size: the size stays whatever the text.
    for (const char* caption : {"", "a much longer caption than forty pixels"}) {
      label->SetCaption(caption);
      EXPECT_EQ(label->Width(), 40) << caption;
      EXPECT_EQ(label->Height(), 30) << caption;
    }

    // AutoSize: as wide and high as the text in the label's font, where it was.
    label->SetAutoSize(true);
    for (const char* caption : {"a much longer caption than forty pixels", "Go", ""}) {
      label->SetCaption(caption);
      EXPECT_EQ(label->Width(), metrics.horizontalAdvance(QString::fromLatin1(caption))) << caption;
      EXPECT_EQ(label->Height(), metrics.height()) << caption;
      EXPECT_EQ(label->Left(), 8);
      EXPECT_EQ(label->Top(), 16);
    }
    EXPECT_GT(metrics.horizontalAdvance("Go"), 0);
  }
}

TEST(Label, AutoSizeTurnedOnFitsTheCaptionAlreadySet) {
  LabelForm form;
  form.label.SetBounds(0, 0, 300, 50);
  form.label.SetCaption("Time to view:");
  form.label.SetAutoSize(true);
  const QFontMetrics metrics(form.label.Widget()->font());
  EXPECT_EQ(form.label.Width(), metrics.horizontalAdvance("Time to view:"));
  EXPECT_EQ(form.label.Height(), metrics.height());
}

TEST(Panel, TakesNoFocusAndHasARaisedOnePixelFrame) {
  LabelForm form;
  auto* frame = qobject_cast<QFrame*>(form.panel.Widget());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->frameShape(), QFrame::Panel);
  EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
  EXPECT_EQ(frame->lineWidth(), 1);
  EXPECT_EQ(frame->frameWidth(), 1);
  EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(form.panel.CanFocus());
  // What is put on the panel lies inside it.
  EXPECT_EQ(form.in_panel.Widget()->parentWidget(), frame);
}

// A bare frame would be a border, which a screen reader may take for a window of its own.
TEST(Panel, ReadsAsAPaneHoldingItsLabel) {
  LabelForm form;
  form.in_panel.SetCaption("three words here");
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(form.panel.Widget());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->role(), QAccessible::Pane);
  ASSERT_EQ(panel->childCount(), 1);
  EXPECT_EQ(panel->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(panel->child(0)->text(QAccessible::Name), "three words here");
  // Other frames keep Qt's own role.
  QFrame plain;
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Border);
}

}  // namespace
}  // namespace vcl::test
