// The main form: the one window of VELM with its controls and menu, start-up, and the
// handlers that pass its events on to the exercise.
#pragma once

#include <cstdint>
#include <string>

#include "core/Exercise.h"
#include "platform/Application.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "timing/Exposure.h"

namespace velm {

using vcl::TObject;

class TVELMf1 : public vcl::TForm, private ExerciseDisplay {
 public:
  TVELMf1();

  vcl::TButton buQuit{*this};
  vcl::TPanel paDispWords{*this};
  vcl::TLabel laDispWords{paDispWords};
  vcl::TLabel laRightWrong{*this};
  vcl::TLabel laCapPercentRight{*this};
  vcl::TLabel laCapNumDone{*this};
  vcl::TLabel laPercentRight{*this};
  vcl::TLabel laNumDone{*this};
  vcl::TLabel laQuestion{*this};
  vcl::TTimer Timer1;
  vcl::TMemo Memo1{*this};
  vcl::TButton buGo{*this};
  vcl::TEdit eAns{*this};
  vcl::TLabel laCapTimeToView{*this};
  vcl::TLabel laTimeToView{*this};
  vcl::TMainMenu MainMenu1{*this};
  vcl::TMenuItem menSetHead;
  vcl::TMenuItem menSetTimeToView;
  vcl::TMenuItem menQuit;
  vcl::TMenuItem menSetWordsPerSet1;
  vcl::TLabel laDebug{*this};
  vcl::TLabel laDebug2{*this};
  vcl::TButton buRestart{*this};
  vcl::TMenuItem menSetAllCAPS1;
  vcl::TMenuItem menHelp1;
  vcl::TMenuItem menHelpAbout;
  vcl::TMenuItem menHelpContents;
  vcl::TLabel laCopyright{*this};
  vcl::TMenuItem menSetWrdList;
  vcl::TMenuItem menSpec;

  void buQuitClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void buGoClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void eAnsChange(TObject* Sender);
  void menSetTimeToViewClick(TObject* Sender);
  void menSetWordsPerSet1Click(TObject* Sender);
  void buRestartClick(TObject* Sender);
  void menSetAllCAPS1Click(TObject* Sender);
  void menHelpAboutClick(TObject* Sender);
  void FormResize(TObject* Sender);
  void menHelpContentsClick(TObject* Sender);
  void menSetWrdListClick(TObject* Sender);
  void menSpecClick(TObject* Sender);

  const ExerciseState& State() const { return exercise_.State(); }
  // How each set's time on view went, for the tests and the bench.
  const timing::TExposure& WordsExposure() const { return exposure_; }

 private:
  void LayOut();
  void PrepareWindow();
  void LayOutMenu();
  void BindEvents();
  bool BeginNumberCommand();
  void AskWordsPerSet(const std::string& caption);

  // What the exercise asks of the window.
  void SetCaption(Label label, const std::string& text) override;
  void SetStatusColour(StatusColour colour) override;
  std::string AnswerText() const override;
  void SetAnswerText(const std::string& text) override;
  void SetAnswerEnabled(bool enabled) override;
  void FocusAnswer() override;
  void SetGoVisible(bool visible) override;
  void SetGoEnabled(bool enabled) override;
  void SetViewTimerEnabled(bool enabled) override;
  void ClearWordList() override;
  void AddWordListLine(const std::string& word) override;
  std::string WordListLine(int index) const override;
  bool AllCapsChecked() const override;
  void ShowMessage(const std::string& text) override;
  vcl::TLabel& LabelFor(Label label);

  Exercise exercise_{*this};
  timing::TExposure exposure_{laDispWords, Timer1};
};

// The texts of Help > About and of SPECIAL.
extern const char* const kAboutMessage;
std::string NotesMessage();

// The one main form of the run.
extern TVELMf1* VELMf1;

// Where the window's top-left corner goes so that a client area of the given size is
// centred on the screen (halves with the remainder dropped).
struct Origin {
  std::int32_t left, top;
};
Origin CentredOrigin(std::int32_t screen_width, std::int32_t screen_height,
                     std::int32_t client_width, std::int32_t client_height);

}  // namespace velm
