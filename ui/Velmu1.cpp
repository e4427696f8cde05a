/*
 * Builds the main window in code and stands between its controls and the exercise. The constructor
 * lays out and binds everything; the create event then starts the exercise, which gets
 * PrepareWindow as a callback. From then on clicks, typing and timer events go to exercise_, which
 * acts on the window through the ExerciseDisplay overrides in the second half. The words and their
 * view time take a path of their own through exposure_, which works on the same laDispWords and
 * Timer1 as the form.
 */
#include "ui/Velmu1.h"

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "ui/Scrambled.h"

namespace velm {

using vcl::Handler;
using vcl::TAlignment;

TVELMf1* VELMf1 = nullptr;

Origin CentredOrigin(std::int32_t screen_width, std::int32_t screen_height,
                     std::int32_t client_width, std::int32_t client_height) {
  // Each half is cut before the subtraction: a screen 1080 high and a client area 255 high give
  // 540 - 127 = 413, where (1080 - 255) / 2 would give 412.
  return {screen_width / 2 - client_width / 2, screen_height / 2 - client_height / 2};
}

TVELMf1::TVELMf1() {
  LayOut();
  LayOutMenu();
  // The client area is sized once the menu bar above it has its items.
  SetLeft(745);
  // This position lasts only until PrepareWindow centres the window.
  SetTop(580);
  SetClientWidth(432);
  SetClientHeight(255);
  // Bound last, so nothing set above can reach FormResize or the exercise.
  BindEvents();
}

// The window as designed, in pixels at 96 dots per inch.
void TVELMf1::LayOut() {
  // The qualifier is needed: this class's own two-argument SetCaption hides the one-argument form
  // of the base.
  TForm::SetCaption("VELM");
  SetColor(vcl::clBtnFace);
  SetFont("System", 13);

  laRightWrong.SetBounds(48, 20, 341, 21);
  buGo.SetBounds(340, 16, 57, 25);
  buGo.SetCaption("Go");
  // Tab order is spread over this method: Go 0, Quit 1, words panel 2, Memo1 3, answer 4, Restart
  // 5.
  buGo.SetTabOrder(0);

  paDispWords.SetBounds(44, 48, 349, 37);
  paDispWords.SetColor(vcl::clBtnFace);
  paDispWords.SetTabOrder(2);
  // A screen reader reads the words themselves as the label inside; the panel around them
  // says what they are.
  paDispWords.SetAccessibleName("Words");
  paDispWords.SetAccessibleDescription("The words to read, on view for the view time");
  // These bounds count from the corner of paDispWords, the label's parent, not from the window's.
  laDispWords.SetBounds(8, 8, 325, 21);

  laQuestion.SetBounds(80, 96, 280, 16);
  eAns.SetBounds(368, 92, 25, 24);
  eAns.SetTabOrder(4);
  eAns.SetAccessibleName("Answer");
  eAns.SetAccessibleDescription("Type y if the word was shown, n if not");

  // The rows hold references, so the loop below sets up the form's own labels and not copies.
  const struct {
    vcl::TLabel& label;
    int left, top, width, height;
    const char* caption;
  } captions[] = {{laCapPercentRight, 16, 160, 49, 16, "% Right"},
                  {laCapNumDone, 84, 160, 89, 16, "Number Done"},
                  {laCapTimeToView, 180, 160, 86, 16, "Time To View"},
                  {laDebug, 52, 132, 54, 16, "laDebug"},
                  {laDebug2, 132, 132, 62, 16, "laDebug2"}};
  for (const auto& c : captions) {
    c.label.SetBounds(c.left, c.top, c.width, c.height);
    c.label.SetAutoSize(true);
    c.label.SetCaption(c.caption);
  }

  laPercentRight.SetBounds(20, 184, 45, 21);
  laNumDone.SetBounds(92, 184, 76, 21);
  laTimeToView.SetBounds(184, 184, 77, 25);
  for (vcl::TLabel* value : {&laPercentRight, &laNumDone, &laTimeToView}) {
    value->SetAlignment(TAlignment::taCenter);
  }
  // A screen reader reads a value label's number as its name; the caption above it says
  // what the number is.
  laPercentRight.SetAccessibleDescription("% Right");
  laNumDone.SetAccessibleDescription("Number Done");
  laTimeToView.SetAccessibleDescription("Time To View");

  buRestart.SetBounds(328, 160, 61, 21);
  buRestart.SetCaption("Restart");
  buRestart.SetTabOrder(5);
  buQuit.SetBounds(328, 184, 61, 21);
  buQuit.SetCaption("Quit");
  buQuit.SetTabOrder(1);

  laCopyright.SetBounds(0, 216, 405, 16);
  laCopyright.SetAlignment(TAlignment::taCenter);
  laCopyright.SetCaption("laCopyright");

  Memo1.SetBounds(244, 172, 109, 77);
  Memo1.SetTabOrder(3);
  Memo1.Lines.Add("Filled by program");

  // The view time lives in this interval: PrepareWindow shows it as "1400 ms", and the Settings
  // command reads and rewrites it.
  Timer1.SetInterval(1400);
}

void TVELMf1::LayOutMenu() {
  const struct {
    vcl::TMenuItem& item;
    const char* caption;
  } captions[] = {{menSetHead, "Settings"},
                  {menSetTimeToView, "Time to view"},
                  {menSetWordsPerSet1, "Words Per Set"},
                  {menSetWrdList, "Words in list"},
                  {menSetAllCAPS1, "All CAPS"},
                  {menHelp1, "Help"},
                  {menHelpContents, "Contents"},
                  {menHelpAbout, "About"},
                  {menQuit, "Quit"},
                  {menSpec, "SPECIAL"}};
  for (const auto& c : captions) c.item.SetCaption(c.caption);
  menSetAllCAPS1.SetChecked(false);

  MainMenu1.Add(menSetHead);
  menSetHead.Add(menSetTimeToView);
  menSetHead.Add(menSetWordsPerSet1);
  menSetHead.Add(menSetWrdList);
  menSetHead.Add(menSetAllCAPS1);
  MainMenu1.Add(menHelp1);
  menHelp1.Add(menHelpContents);
  menHelp1.Add(menHelpAbout);
  MainMenu1.Add(menQuit);
  MainMenu1.Add(menSpec);
}

void TVELMf1::BindEvents() {
  OnCreate = Handler(this, &TVELMf1::FormCreate);
  OnResize = Handler(this, &TVELMf1::FormResize);
  buGo.OnClick = Handler(this, &TVELMf1::buGoClick);
  buRestart.OnClick = Handler(this, &TVELMf1::buRestartClick);
  buQuit.OnClick = Handler(this, &TVELMf1::buQuitClick);
  eAns.OnChange = Handler(this, &TVELMf1::eAnsChange);
  Timer1.OnTimer = Handler(this, &TVELMf1::Timer1Timer);
  menSetTimeToView.OnClick = Handler(this, &TVELMf1::menSetTimeToViewClick);
  menSetWordsPerSet1.OnClick = Handler(this, &TVELMf1::menSetWordsPerSet1Click);
  menSetWrdList.OnClick = Handler(this, &TVELMf1::menSetWrdListClick);
  menSetAllCAPS1.OnClick = Handler(this, &TVELMf1::menSetAllCAPS1Click);
  menHelpContents.OnClick = Handler(this, &TVELMf1::menHelpContentsClick);
  menHelpAbout.OnClick = Handler(this, &TVELMf1::menHelpAboutClick);
  // The menu entry shares the Quit button's handler, so both leave through Terminate.
  menQuit.OnClick = Handler(this, &TVELMf1::buQuitClick);
  menSpec.OnClick = Handler(this, &TVELMf1::menSpecClick);
}

void TVELMf1::FormCreate(TObject*) {
  // StartUp chooses the moment the callback runs, which keeps the window's preparation in its
  // place within the exercise's own start-up.
  exercise_.StartUp([this] { PrepareWindow(); });
}

// The window's part of start-up, in its order; the exercise fills the word list after it.
void TVELMf1::PrepareWindow() {
  const Origin origin =
      CentredOrigin(vcl::Screen->Width(), vcl::Screen->Height(), ClientWidth(), ClientHeight());
  SetTop(origin.top);
  SetLeft(origin.left);
  laCopyright.SetCaption(FooterText());
  // Hidden, the debug labels still take text: LabelFor goes on mapping Label::Debug and
  // Label::Debug2 to them.
  laDebug.Hide();
  laDebug2.Hide();
  // Seeds the random generator, so that draws can differ from run to run.
  rtl::Randomize();
  // Out of sight, Memo1 serves as the word store behind ClearWordList, AddWordListLine and
  // WordListLine.
  Memo1.Hide();
  Timer1.SetEnabled(false);
  laRightWrong.SetCaption("Click \"Go\" button to start.");
  // This text goes straight to the label; what the exercise shows there later passes through
  // exposure_.
  laDispWords.SetCaption("HERE, some words will appear briefly.");
  laQuestion.SetCaption("Read them, then answer the question.");
  laTimeToView.SetCaption(rtl::IntToStr(Timer1.Interval()) + " ms");
  vcl::Application->Title = "VELM";
  vcl::Application->HelpFile = "VELM.hlp";
  vcl::Application->HelpTitle = "VELM Help";
  // The help window leaves the words and the question in view where the screen has room.
  vcl::Application->Help().KeepInView(Window(), [this] {
    // The rectangles are taken when the callback is called, so they follow a moved window. It
    // captures this, so the form must outlive it.
    return paDispWords.ScreenRect() | laQuestion.ScreenRect() | eAns.ScreenRect();
  });
  laCopyright.SetLeft(0);
}

void TVELMf1::FormResize(TObject*) {
  // The left edge stays at 0 and the text is centred, so a new width is enough to keep the line in
  // the middle: a window 442 wide gives a label of 432.
  laCopyright.SetWidth(Width() - 10);
}

void TVELMf1::buQuitClick(TObject*) {
  vcl::Application->Terminate();
}

void TVELMf1::buGoClick(TObject*) {
  exercise_.buGoClick();
}
void TVELMf1::buRestartClick(TObject*) {
  // Restart takes the same path as Go; the exercise gets the same call from both and must tell
  // them apart, if at all, by its own state.
  buGoClick(this);
}
void TVELMf1::Timer1Timer(TObject*) {
  // The exercise's step is handed over, not run here, so exposure_ settles whether and when it
  // follows a timer event.
  exposure_.Tick([this] { exercise_.Timer1Timer(); });
}
void TVELMf1::eAnsChange(TObject*) {
  exercise_.eAnsChange();
}

vcl::TLabel& TVELMf1::LabelFor(Label label) {
  switch (label) {
    case Label::RightWrong:
      return laRightWrong;
    case Label::DispWords:
      return laDispWords;
    case Label::Question:
      return laQuestion;
    case Label::NumDone:
      return laNumDone;
    case Label::PercentRight:
      return laPercentRight;
    case Label::Debug:
      return laDebug;
    case Label::Debug2:
      return laDebug2;
  }
  // Reached only by a value that no case above names; its text then lands in a label that start-up
  // has hidden.
  return laDebug;
}

void TVELMf1::SetCaption(Label label, const std::string& text) {
  if (label == Label::DispWords) {
    // Words must not go through LabelFor, though it knows their label: exposure_ would then not
    // learn of the change.
    exposure_.SetWords(text);
  } else {
    LabelFor(label).SetCaption(text);
  }
}

// Black is not among these colours. BeginNumberCommand sets it on the label directly, and it stays
// until the next call here.
void TVELMf1::SetStatusColour(StatusColour colour) {
  switch (colour) {
    case StatusColour::Green:
      laRightWrong.SetFontColor(vcl::clGreen);
      break;
    case StatusColour::Red:
      laRightWrong.SetFontColor(vcl::clRed);
      break;
  }
}

std::string TVELMf1::AnswerText() const {
  return eAns.Text();
}
void TVELMf1::SetAnswerText(const std::string& text) {
  eAns.SetText(text);
}
void TVELMf1::SetAnswerEnabled(bool enabled) {
  eAns.SetEnabled(enabled);
}
void TVELMf1::FocusAnswer() {
  eAns.SetFocus();
}
void TVELMf1::SetGoVisible(bool visible) {
  buGo.SetVisible(visible);
}
void TVELMf1::SetGoEnabled(bool enabled) {
  buGo.SetEnabled(enabled);
}
void TVELMf1::SetViewTimerEnabled(bool enabled) {
  if (enabled) {
    // The exercise's request for the timer begins or stops an exposure; Timer1 is not switched
    // here, so exposure_ can follow each view.
    exposure_.Begin();
  } else {
    exposure_.Stop();
  }
}
void TVELMf1::ClearWordList() {
  Memo1.Lines.Clear();
}
void TVELMf1::AddWordListLine(const std::string& word) {
  Memo1.Lines.Add(word);
}
std::string TVELMf1::WordListLine(int index) const {
  // The index is passed on as it stands, so it must name a line that Memo1 holds.
  return Memo1.Lines[index];
}
bool TVELMf1::AllCapsChecked() const {
  return menSetAllCAPS1.Checked();
}
void TVELMf1::ShowMessage(const std::string& text) {
  // Without vcl:: the name would mean this method, which would call itself without end.
  vcl::ShowMessage(text);
}

}  // namespace velm
