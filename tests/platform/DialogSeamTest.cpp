// The test seam of the boxes: while installed it answers ShowMessage and InputBox in place
// of a window, Cancel giving back the default text; nested seams give way in turn.
#include <gtest/gtest.h>

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "platform/Dialogs.h"

namespace vcl::test {
namespace {

// Any window that opens is closed and counted, so that a box the seam failed to stop
// shows as a failure rather than as a test that never ends.
struct BoxSeam : ::testing::Test {
  ModalAnswerer windows{[](QWidget* box) { box->close(); }};
};

TEST_F(BoxSeam, ShowMessageGoesToTheSeamAndOpensNoWindow) {
  std::vector<std::string> shown;
  ScopedDialogSeam seam({[&](const std::string& text) {
                           EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                           shown.push_back(text);
                         },
                         nullptr});
  ShowMessage("Right!\rWell done.");
  ShowMessage("");
  EXPECT_EQ(shown, (std::vector<std::string>{"Right!\rWell done.", ""}));
  EXPECT_EQ(windows.Answered(), 0);
}

TEST_F(BoxSeam, InputBoxGivesBackWhatTheSeamTypedOrTheDefaultOnCancel) {
  const struct {
    std::optional<std::string> typed;
    std::string expected;
  } cases[] = {
      {std::nullopt, "1400"},
      {std::string(" 250 "), " 250 "},
      {std::string(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> asked;
    ScopedDialogSeam seam({nullptr, [&](const std::string& caption, const std::string& prompt,
                                        const std::string& default_text) {
                             asked = {caption, prompt, default_text};
                             return c.typed;
                           }});
    EXPECT_EQ(InputBox("Time to view", "Milliseconds\r(100 to 9999):", "1400"), c.expected);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Time to view", "Milliseconds\r(100 to 9999):", "1400"}));
  }
  EXPECT_EQ(windows.Answered(), 0);
}

TEST_F(BoxSeam, AnInnerSeamGivesWayToTheOuterOneWhenItEnds) {
  std::vector<std::string> outer, inner;
  ScopedDialogSeam outer_seam({[&](const std::string& text) { outer.push_back(text); }, nullptr});
  {
    ScopedDialogSeam inner_seam({[&](const std::string& text) { inner.push_back(text); }, nullptr});
    ShowMessage("first");
  }
  ShowMessage("second");
  EXPECT_EQ(inner, std::vector<std::string>{"first"});
  EXPECT_EQ(outer, std::vector<std::string>{"second"});
  EXPECT_EQ(windows.Answered(), 0);
}

}  // namespace
}  // namespace vcl::test
