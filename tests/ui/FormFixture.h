// A main form built and started up as the program does, with helpers that act on it as
// a user would and answer its boxes.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "ui/Velmu1.h"

namespace velm::test {

struct FormFixture : ::testing::Test {
  std::unique_ptr<TVELMf1> form;

  void SetUp() override {
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
  }

  // Shows the window and waits until it takes the keyboard.
  void ShowActive() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
  }

  void Click(vcl::TButton& button) {
    QTest::mouseClick(static_cast<QPushButton*>(button.Widget()), Qt::LeftButton);
  }

  // Types into whatever holds the keyboard focus, as a user would.
  void TypeIntoFocus(const char* keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, keys);
  }

  QColor StatusColour() const {
    return static_cast<QLabel*>(form->laRightWrong.Widget())->palette().color(QPalette::WindowText);
  }

  // Waits, running the event loop, until the question is asked.
  bool WaitForQuestion(int timeout_ms = 5000) {
    return QTest::qWaitFor([&] { return !form->laQuestion.Caption().empty(); }, timeout_ms);
  }
};

// Answers the boxes from a script and keeps what they were asked.
struct BoxScript {
  std::deque<std::optional<std::string>> entries;  // nullopt: Cancel
  std::vector<std::string> defaults_offered;
  std::vector<std::string> captions;
  std::vector<std::string> prompts;
  std::vector<std::string> messages;
  std::function<void()> while_message_open;

  vcl::DialogSeam Seam() {
    vcl::DialogSeam seam;
    seam.show_message = [this](const std::string& text) {
      messages.push_back(text);
      if (while_message_open) while_message_open();
    };
    seam.input_box = [this](const std::string& caption, const std::string& prompt,
                            const std::string& default_text) -> std::optional<std::string> {
      captions.push_back(caption);
      prompts.push_back(prompt);
      defaults_offered.push_back(default_text);
      if (entries.empty()) throw std::runtime_error("input box asked once too often");
      std::optional<std::string> entry = entries.front();
      entries.pop_front();
      return entry;
    };
    return seam;
  }
};

}  // namespace velm::test
