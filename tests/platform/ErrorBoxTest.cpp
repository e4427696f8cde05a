// Errors no handler caught: whichever event raised them, they are shown in the
// application's error box and the program goes on; EAbort unwinds without a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <string>

#include "EventLoop.h"
#include "platform/Application.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

// Throws errors and EAbort from handlers wired through a table of event sources, and checks which
// boxes reach the user. A source first stores the handler in a fresh form, then raises its event
// by a mouse click, a text change, a menu action, a timer or a direct DoCreate call. A
// ModalAnswerer closes the boxes from a timer, so control comes back to the test once the box's
// own loop has ended. The fixture lends the shared Application a known title, by which a box is
// recognised as the application's own, and puts the old one back.
struct EventForm : TForm {
  TButton button{*this};
  TEdit edit{*this};
  TMainMenu menu{*this};
  TMenuItem item;
  TTimer timer;
  EventForm() {
    button.SetBounds(10, 10, 80, 24);
    edit.SetBounds(10, 40, 80, 24);
    item.SetCaption("Settings");
    menu.Add(item);
    // Off until the timer source enables it, so the other sources run without ticks.
    timer.SetEnabled(false);
    timer.SetInterval(10);
  }
};

// One way of raising an event: `wire` makes `handler` its handler, `fire` raises it.
struct EventSource {
  const char* name;
  std::function<void(EventForm&, TNotifyEvent)> wire;
  std::function<void(EventForm&)> fire;
};

const EventSource kSources[] = {
    {"button click", [](EventForm& f, TNotifyEvent h) { f.button.OnClick = std::move(h); },
     [](EventForm& f) { QTest::mouseClick(f.button.Widget(), Qt::LeftButton); }},
    {"edit change", [](EventForm& f, TNotifyEvent h) { f.edit.OnChange = std::move(h); },
     [](EventForm& f) { f.edit.SetText(f.edit.Text() + "x"); }},
    {"menu item", [](EventForm& f, TNotifyEvent h) { f.item.OnClick = std::move(h); },
     [](EventForm& f) { f.item.Action()->trigger(); }},
    {"timer tick",
     [](EventForm& f, TNotifyEvent h) {
       // The timer is stopped before the handler runs, because a throwing handler would skip a
       // line placed after it. A timer still repeating every 10 ms would raise more errors and
       // push `raised` past the count being waited for.
       f.timer.OnTimer = [&f, h](TObject* sender) {
         f.timer.SetEnabled(false);
         h(sender);
       };
     },
     [](EventForm& f) { f.timer.SetEnabled(true); }},
    {"form creation", [](EventForm& f, TNotifyEvent h) { f.OnCreate = std::move(h); },
     [](EventForm& f) { f.DoCreate(); }},
};

struct ErrorBox : ::testing::Test {
  void SetUp() override {
    saved_title = Application->Title;
    Application->Title = "VELM error test";
  }
  void TearDown() override { Application->Title = saved_title; }
  std::string saved_title;
};

// What a box showed, copied while it is open because the checks run after it has closed. The icon
// stays NoIcon for a modal window that is not a QMessageBox, so the check for Critical fails then.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST_F(ErrorBox, AnErrorFromAnyHandlerIsShownAndTheProgramGoesOn) {
  const struct {
    const char* name;
    std::function<void()> raise;
    const char* text;
  } errors[] = {
      {"standard error", [] { throw std::runtime_error("List index out of bounds (5)"); },
       "List index out of bounds (5)"},
      {"anything else", [] { throw 42; }, "Unknown error"},
  };
  for (const EventSource& source : kSources) {
    for (const auto& error : errors) {
      SCOPED_TRACE(std::string(source.name) + ", " + error.name);
      EventForm form;
      form.Show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
      std::vector<SeenBox> boxes;
      ModalAnswerer answerer([&](QWidget* box) {
        SeenBox seen;
        seen.title = box->windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
          seen.text = message->text();
          seen.icon = message->icon();
        }
        boxes.push_back(seen);
        QTest::keyClick(box, Qt::Key_Return);
      });
      int raised = 0;
      int after_raise = 0;
      source.wire(form, [&](TObject*) {
        ++raised;
        error.raise();
        ++after_raise;
      });

      // Raised twice: the program goes on after the first box is closed.
      for (int time = 1; time <= 2; ++time) {
        source.fire(form);
        // The timer source has not run its handler when `fire` returns, so the count is waited
        // for. The second condition keeps the next raise from starting under a box that is still
        // open.
        ASSERT_TRUE(
            WaitUntil([&] { return raised == time && !QApplication::activeModalWidget(); }));
      }

      EXPECT_EQ(after_raise, 0);
      ASSERT_EQ(boxes.size(), 2u);
      for (const SeenBox& seen : boxes) {
        EXPECT_EQ(seen.title, QString::fromLatin1("VELM error test"));
        EXPECT_EQ(seen.text, QString::fromLatin1(error.text));
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
      }
    }
  }
}

TEST_F(ErrorBox, EAbortUnwindsTheHandlerWithoutABox) {
  for (const EventSource& source : kSources) {
    SCOPED_TRACE(source.name);
    EventForm form;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    ModalAnswerer answerer([](QWidget* box) { box->close(); });
    int raised = 0;
    bool after_abort = false;
    source.wire(form, [&](TObject*) {
      ++raised;
      throw EAbort();
      after_abort = true;
    });
    source.fire(form);
    ASSERT_TRUE(WaitUntil([&] { return raised == 1; }));
    // Twenty milliseconds leave room for several of the answerer's 5 ms polls, so a box that opens
    // late is still counted before the check for zero.
    RunEventsFor(20);
    EXPECT_FALSE(after_abort);
    EXPECT_EQ(answerer.Answered(), 0);
  }
}

}  // namespace
}  // namespace vcl::test
