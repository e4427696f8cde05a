// The program's 8-bit texts through Qt: every byte value comes back unchanged, and a
// carriage return in a box's text becomes Qt's line break.
#include <gtest/gtest.h>

#include <string>

#include "platform/Classes.h"
#include "platform/Dialogs.h"

namespace vcl::test {
namespace {

TEST(TextConversion, EveryByteValueRoundTripsAsOneLatin1Character) {
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes.push_back(static_cast<char>(byte));

  const QString text = ToQString(all_bytes);
  ASSERT_EQ(text.size(), 256);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(text.at(byte).unicode(), byte) << "byte " << byte;
  }
  EXPECT_EQ(FromQString(text), all_bytes);
}

TEST(TextConversion, CarriageReturnsBecomeLineBreaks) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"one\rtwo", "one\ntwo"}, {"one\r\ntwo", "one\ntwo"}, {"one\r\rtwo\r", "one\n\ntwo\n"},
      {"one\ntwo", "one\ntwo"}, {"no break", "no break"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesForQt(c.text), QString::fromLatin1(c.shown)) << c.text;
  }
}

}  // namespace
}  // namespace vcl::test
