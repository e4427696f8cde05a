#include "platform/Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

#include "desktop/MenuAccessible.h"
#include "platform/Forms.h"

namespace vcl {

namespace {

// A key pressed on the bar or a menu, as the keyboard would.
void Press(QObject* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

// The bar lets go of the keyboard as Escape makes it do: no item stays marked, and the
// keyboard goes back to where it was before the bar took it.
void LetGo(QMenuBar* bar) {
  if (bar->hasFocus()) Press(bar, Qt::Key_Escape);
}

// F10 opens the first menu with its first item marked, as Alt and Down do, and one Escape
// then closes the menu and leaves the bar, as on the desktops where F10 comes from. After
// Alt, Escape goes back a step at a time, as Qt's bar does.
class F10Menus : public QObject {
 public:
  explicit F10Menus(QMenuBar* bar) : QObject(bar), bar_(bar) {}

  void Open() {
    const QList<QAction*> items = bar_->actions();
    if (items.isEmpty()) return;
    bar_->setActiveAction(items.front());
    if (QMenu* menu = items.front()->menu(); menu && !menu->actions().isEmpty()) {
      menu->setActiveAction(menu->actions().front());
    }
    // On the menus themselves, so that the keys reach the application's own filters first.
    for (QAction* item : items) {
      if (QMenu* menu = item->menu()) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToHide, this, &F10Menus::EndLater, Qt::UniqueConnection);
      }
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* menu = qobject_cast<QMenu*>(watched);
    const int head = menu ? HeadOf(menu) : -1;
    if (head < 0 || key->modifiers() != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Escape) {
      End();
      BackToTheBar(menu);
      LetGo(bar_);
      return true;
    }
    // Left or Right onto a bar item that acts when chosen: the bar holds the keyboard
    // with that item marked, as after Alt, so that Enter chooses it.
    const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    const QList<QAction*> items = bar_->actions();
    if (step == 0 || items[(head + step + items.size()) % items.size()]->menu()) return false;
    End();
    BackToTheBar(menu);
    Press(bar_, static_cast<Qt::Key>(key->key()));
    return true;
  }

 private:
  // Where on the bar the menu opens from; -1 when it is not one of the bar's.
  int HeadOf(const QMenu* menu) const {
    const QList<QAction*> items = bar_->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->menu() == menu) return i;
    }
    return -1;
  }
  // As Escape in one of its menus does: the menu closes, and the bar holds the keyboard
  // with the menu's head marked.
  static void BackToTheBar(QMenu* menu) { Press(menu, Qt::Key_Escape); }
  bool MenuOpen() const {
    const auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return popup && HeadOf(popup) >= 0;
  }
  // A menu closed by the mouse, or for one next to it (Left, Right): the F10 menus go on
  // as long as one of them is open.
  void EndLater() {
    QTimer::singleShot(0, this, [this] {
      if (!MenuOpen()) End();
    });
  }
  void End() {
    for (QAction* item : bar_->actions()) {
      if (QMenu* menu = item->menu()) menu->removeEventFilter(this);
    }
  }

  QMenuBar* bar_;
};

}  // namespace

TMainMenu::TMainMenu(TForm& form) : bar_(form.Window()->menuBar()) {
  bar_->setNativeMenuBar(false);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), form.Window());
  f10->setContext(Qt::WindowShortcut);
  auto* menus = new F10Menus(bar_);
  QObject::connect(f10, &QShortcut::activated, menus, [menus] { menus->Open(); });
}

void TMainMenu::Add(TMenuItem& item) {
  bar_->addAction(item.Action());
}

TMenuItem::TMenuItem() : action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] {
    if (action_->isCheckable()) action_->setChecked(checked_);  // undo Qt's own toggle
    // An item chosen on the bar from the keyboard: the bar lets go before the command
    // runs, as a menu closes before its item's command, so that a box the command opens
    // gives the keyboard back to where it was.
    for (QObject* owner : action_->associatedObjects()) {
      if (auto* bar = qobject_cast<QMenuBar*>(owner)) LetGo(bar);
    }
    FireEvent(OnClick, this);
  });
}

TMenuItem::~TMenuItem() {
  delete submenu_;
  delete action_;
}

std::string TMenuItem::Caption() const {
  return FromQString(action_->text().replace(QLatin1String("&&"), QLatin1String("&")));
}

void TMenuItem::SetCaption(const std::string& caption) {
  // A literal ampersand: Qt would otherwise take it for an access key.
  action_->setText(ToQString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
  if (submenu_) submenu_->setTitle(action_->text());
}

void TMenuItem::SetChecked(bool checked) {
  if (!action_->isCheckable()) {
    desktop::ShowAsCheckItem(action_);
    action_->setCheckable(true);
  }
  checked_ = checked;
  action_->setChecked(checked);
}

void TMenuItem::Add(TMenuItem& item) {
  if (!submenu_) {
    submenu_ = new QMenu(action_->text());
    action_->setMenu(submenu_);
  }
  submenu_->addAction(item.Action());
}

}  // namespace vcl
