// Where the help window opens: beside the program's window where the screen has room,
// else clear of the words and the question, else over as little of them as any place on
// the screen would be; always inside the screen's area for windows.
#include <gtest/gtest.h>

#include "desktop/HelpPlace.h"

void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace desktop::test {
namespace {

// The help window's own size, and the frame openbox puts around windows here.
constexpr QSize kGuide(528, 560);
constexpr QSize kLeast(240, 150);
const QMargins kFrame(1, 20, 1, 5);

// A program's window of 440 x 300 centred on the screen, with the words and the question
// across the middle of its upper half.
HelpPlaceAsked OnAScreenOf(QSize screen) {
  const QRect available(QPoint(0, 0), screen);
  QRect program(QPoint(0, 0), QSize(440, 300));
  program.moveCenter(available.center());
  const QRect keep(program.topLeft() + QPoint(45, 88), QSize(350, 70));
  return {available, program, keep, kFrame, kGuide, kLeast};
}

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a & b;
  return both.isEmpty() ? 0 : both.width() * both.height();
}

TEST(HelpPlace, OpensBesideTheProgramsWindowWhereTheScreenHasRoom) {
  const struct {
    const char* what;
    QSize screen;
    int shift;  // of the program's window, to the right
    QRect expected;
  } cases[] = {
      // Right of it, at its own size, level with the program's window.
      {"a wide screen", {1920, 1080}, 0, QRect(1180, 390, 530, 585)},
      // As much room on either side: right of it, narrower, and as high as fits.
      {"1024 x 768", {1024, 768}, 0, QRect(732, 183, 292, 585)},
      // On the side with more room.
      {"1024 x 768, the window a little to the right", {1024, 768}, 10, QRect(0, 183, 302, 585)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HelpPlaceAsked asked = OnAScreenOf(c.screen);
    asked.program.translate(c.shift, 0);
    asked.keep_clear.translate(c.shift, 0);
    const QRect placed = PlaceHelpWindow(asked);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(asked.available.contains(placed));
    EXPECT_EQ(Overlap(placed, asked.program), 0);
  }
}

TEST(HelpPlace, WithNoRoomBesideItLeavesTheWordsAndTheQuestionInView) {
  // The screen of 1024 x 768 at twice the scale: the program's window leaves a strip under
  // the question, lower than the guide would like.
  const HelpPlaceAsked asked = OnAScreenOf({512, 384});
  const QRect placed = PlaceHelpWindow(asked);
  EXPECT_EQ(placed,
            QRect(0, asked.keep_clear.bottom() + 1, 512, 384 - asked.keep_clear.bottom() - 1));
  EXPECT_TRUE(asked.available.contains(placed));
  EXPECT_EQ(Overlap(placed, asked.keep_clear), 0);
  EXPECT_GE(placed.height(), kLeast.height() + kFrame.top() + kFrame.bottom());
}

// Where no place is clear of them, no place on the screen for a window of that size
// covers less of them than the one chosen.
TEST(HelpPlace, WhereItMustCoverThemItCoversAsLittleAsAnyPlaceWould) {
  const struct {
    const char* what;
    QSize screen;
    QPoint keep_offset;
  } cases[] = {{"the words in the middle", {400, 320}, {45, 88}},
               {"the words high up", {400, 320}, {10, 5}},
               {"the words low down", {420, 330}, {60, 220}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HelpPlaceAsked asked = OnAScreenOf(c.screen);
    asked.keep_clear.moveTopLeft(asked.program.topLeft() + c.keep_offset);
    asked.least = {300, 250};
    const QRect placed = PlaceHelpWindow(asked);
    ASSERT_TRUE(asked.available.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.size(), asked.available.size().boundedTo(kGuide.grownBy(kFrame)));
    const int covered = Overlap(placed, asked.keep_clear);
    EXPECT_GT(covered, 0) << "a clear place was passed over";
    int least_covered = covered;
    for (int y = asked.available.top(); y + placed.height() - 1 <= asked.available.bottom(); ++y) {
      for (int x = asked.available.left(); x + placed.width() - 1 <= asked.available.right(); ++x) {
        least_covered =
            std::min(least_covered, Overlap(QRect(QPoint(x, y), placed.size()), asked.keep_clear));
      }
    }
    EXPECT_EQ(covered, least_covered);
  }
}

TEST(HelpPlace, NeverLargerThanTheScreensAreaForWindows) {
  HelpPlaceAsked asked = OnAScreenOf({300, 200});
  asked.available.translate(40, 30);  // a panel along the top and the left
  asked.program.translate(40, 30);
  asked.keep_clear.translate(40, 30);
  const QRect placed = PlaceHelpWindow(asked);
  EXPECT_TRUE(asked.available.contains(placed));
  EXPECT_EQ(placed.size(), asked.available.size());
}

}  // namespace
}  // namespace desktop::test
