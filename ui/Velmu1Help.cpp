// The Help menu and SPECIAL: the help file's contents, the About and notes messages.
#include "platform/Dialogs.h"
#include "ui/Scrambled.h"
#include "ui/Velmu1.h"

namespace velm {

// Lines are parted by a bare carriage return, as in the other messages and prompts of the form.
const char* const kAboutMessage =
    "VELM - a quick reading exercise\r"
    "\r"
    "PROGRAM VERSION: PLEASE QUOTE IF WRITING: \r"
    "\r"
    "       28 Dec 08, and 57rok ver 30 Dec 08\r"
    "\r"
    "You can find more of his work at https://www.example.com/velm/\r"
    "Not found? Search the web for Quendry and Tarnwick Software.";

std::string NotesMessage() {
  // Built on each call, since NotesLine2 yields its plain text only then. It returns a
  // std::string, which is what lets the literals on either side be joined with +.
  return "Please note: This is an early version of this program. Apologies for any rough "
         "edges. Please bring them to my attention?\r" +
         NotesLine2() +
         "\r"
         "\r"
         "The help file that is supplied with this, unless I've\r"
         "updated it, has references to \"KOV30\", which probably also\r"
         "apply to this application (VELM).";
}

void TVELMf1::menHelpContentsClick(TObject*) {
  // Relies on PrepareWindow having set the application's HelpFile.
  vcl::Application->HelpCommand(vcl::HELP_CONTENTS, 0);
}

void TVELMf1::menHelpAboutClick(TObject*) {
  vcl::ShowMessage(kAboutMessage);
}

void TVELMf1::menSpecClick(TObject*) {
  vcl::ShowMessage(NotesMessage());
}

}  // namespace velm
