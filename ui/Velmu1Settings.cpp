// The Settings menu: view time, words per set (two items), and All CAPS.
#include <cstdint>
#include <limits>

#include "platform/Dialogs.h"
#include "runtime/Text.h"
#include "ui/NumberEntry.h"
#include "ui/Velmu1.h"

namespace velm {

namespace {

const char* const kWordsPrompt = "How many words in each group? (2-5)";
const char* const kWordsRefusal = "You must specify 2,3,4 or 5.";

std::string AskInBox(const std::string& caption, const std::string& prompt,
                     const std::string& default_text) {
  return vcl::InputBox(caption, prompt, default_text);
}

void TellInBox(const std::string& text) {
  vcl::ShowMessage(text);
}

}  // namespace

// The round guard and the preparation of the number commands. During a round the
// command only says why it waits, and the round and its timer go on untouched.
bool TVELMf1::BeginNumberCommand() {
  if (exercise_.State().RoundRunning) {
    // The label may still be green or red from SetStatusColour.
    laRightWrong.SetFontColor(vcl::clBlack);
    laRightWrong.SetCaption("Finish this round or restart before changing settings.");
    return false;
  }
  // The number commands do not switch the timer on again; that is left to the exercise, through
  // SetViewTimerEnabled.
  Timer1.SetEnabled(false);
  laRightWrong.SetCaption("");
  laQuestion.SetCaption("");
  return true;
}

void TVELMf1::menSetTimeToViewClick(TObject*) {
  if (!BeginNumberCommand()) return;
  // The interval can hold less than the loop accepts: 50 is stored in Timer1, refused and offered
  // as the next default, while -5 is refused without being stored. Entries are signed 32-bit
  // numbers, so neither upper limit turns one away.
  const NumberSetting view_time{
      "Set How Long Words Are On View",
      "How many ms should words appear?\r(1200 gives 1.2 second view)",
      "You must specify more than 99 ms.\r1000 gives 1 second (1000 ms) to\rview the words "
      "before they disappear.",
      0,
      std::numeric_limits<std::uint32_t>::max(),
      100,
      std::numeric_limits<std::int32_t>::max(),
      [this] { return static_cast<std::int64_t>(Timer1.Interval()); },
      [this](std::int64_t v) { Timer1.SetInterval(static_cast<std::uint32_t>(v)); }};
  const std::int32_t accepted = RunNumberEntry(view_time, AskInBox, TellInBox);
  // Set only after the loop, so a refused number never shows here, even though Timer1 has held it.
  laTimeToView.SetCaption(rtl::IntToStr(accepted) + " ms");
}

void TVELMf1::AskWordsPerSet(const std::string& caption) {
  if (!BeginNumberCommand()) return;
  // Holding 0 to 255 keeps the cast to uint8_t from losing anything: 300 is refused unstored,
  // while 9 reaches the exercise before it is refused.
  const NumberSetting words_per_set{
      caption,
      kWordsPrompt,
      kWordsRefusal,
      0,
      255,
      2,
      5,
      [this] { return static_cast<std::int64_t>(exercise_.State().WordsPerSet); },
      [this](std::int64_t v) { exercise_.SetWordsPerSet(static_cast<std::uint8_t>(v)); }};
  // The result can be dropped, as the loop has already stored it.
  RunNumberEntry(words_per_set, AskInBox, TellInBox);
}

void TVELMf1::menSetWordsPerSet1Click(TObject*) {
  AskWordsPerSet("Set How Many Words Appear");
}

void TVELMf1::menSetWrdListClick(TObject*) {
  AskWordsPerSet("re-write to spec file of words");
}

void TVELMf1::menSetAllCAPS1Click(TObject*) {
  // The check mark is the setting itself, which the exercise reads through AllCapsChecked. There
  // is no round guard here, so it can change during a round.
  if (menSetAllCAPS1.Checked()) {
    menSetAllCAPS1.SetChecked(false);
    vcl::ShowMessage(
        "Until you change the setting again the words will not be shown ALL IN CAPITALS "
        "(upper case).");
  } else {
    menSetAllCAPS1.SetChecked(true);
    vcl::ShowMessage(
        "Until you change the setting again the words will be shown ALL IN CAPITALS (upper "
        "case).");
  }
}

}  // namespace velm
