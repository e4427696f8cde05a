// A scripted session of the real form for the memory checker: settings through the real
// input and message boxes, About and SPECIAL, the help engine's report, two whole rounds
// and a refused key, then Quit.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <string>

#include "app/Program.h"
#include "ui/Velmu1.h"

namespace {

// Answers each box as it opens: the next scripted entry for an input box, OK for a
// message box.
class BoxAnswerer {
 public:
  std::deque<QString> entries;
  int boxes = 0;

  BoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start(20);
  }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      ++boxes;
      input->findChild<QLineEdit*>()->setText(entries.empty() ? QString() : entries.front());
      if (!entries.empty()) entries.pop_front();
      QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Return);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++boxes;
      QTest::keyClick(box, Qt::Key_Escape);
    }
  }
  QTimer poll_;
};

void PlayRound(velm::TVELMf1& form) {
  form.buGoClick(nullptr);
  for (int i = 0; i < 20 && form.State().RoundRunning; ++i) {
    form.Timer1Timer(nullptr);  // the view time ends
    form.eAns.SetText(i % 3 ? "y" : "N");
  }
}

}  // namespace

int main() {
  vcl::TApplication application(velm::kProgramName);
  application.CreateForm(velm::VELMf1);
  velm::TVELMf1& form = *velm::VELMf1;
  BoxAnswerer answerer;
  answerer.entries = {"99", "150", "7", "4"};
  int rounds_done = 0;
  std::string view_time;
  QTimer::singleShot(100, [&] {
    form.menSetTimeToViewClick(nullptr);    // 99 refused, then 150
    form.menSetWordsPerSet1Click(nullptr);  // 7 refused, then 4
    form.menSetAllCAPS1Click(nullptr);
    form.menHelpAboutClick(nullptr);
    form.menSpecClick(nullptr);
    form.menHelpContentsClick(nullptr);  // no help file here: the engine reports it
    PlayRound(form);
    PlayRound(form);
    rounds_done = 2;
    view_time = form.laTimeToView.Caption();
    form.buGoClick(nullptr);
    form.eAns.SetText("yes");  // refused with the message box
    form.buQuitClick(nullptr);
  });
  const int code = application.Run();
  // The form is freed by now; only what was read from it before is used.
  std::printf("session: %d boxes answered, %d rounds, view time %s\n", answerer.boxes, rounds_done,
              view_time.c_str());
  return code == 0 && rounds_done == 2 && answerer.boxes == 10 && view_time == "150 ms" ? 0 : 1;
}
