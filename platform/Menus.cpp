#include "platform/Menus.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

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

// The keys of the bar and its menus. F10 opens the first menu with its first item
// marked, as Alt and Down do, and F10 again, from the bar or any of its menus, closes the
// menu and leaves the bar, as on the desktops where F10 comes from. A menu opened by F10
// or by a click on its title closes together with the bar at one Escape, as there; one
// opened from the bar after Alt goes back a step at a time, as Qt's bar does: Escape
// closes the menu back to the bar, and a second Escape leaves the bar.
class BarKeys : public QObject {
 public:
  explicit BarKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {
    // A menu is given to its item on the bar after the item is there.
    bar_->installEventFilter(this);
  }

  void F10() {
    if (bar_->hasFocus()) {
      LetGo(bar_);
    } else {
      Open();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == bar_) {
      WatchTheBar(event);
      return false;
    }
    // The keys the bar presses itself go on as they are.
    if (event->type() != QEvent::KeyPress || pressing_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* menu = qobject_cast<QMenu*>(watched);
    const int head = menu ? HeadOf(menu) : -1;
    if (head < 0 || key->modifiers() != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_F10 || (key->key() == Qt::Key_Escape && !step_by_step_)) {
      BackToTheBar(menu);
      LetGo(bar_);
      return true;
    }
    // Left or Right onto a bar item that acts when chosen: the bar holds the keyboard
    // with that item marked, as after Alt, so that Enter chooses it.
    const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    const QList<QAction*> items = bar_->actions();
    if (step_by_step_ || step == 0 || items[(head + step + items.size()) % items.size()]->menu()) {
      return false;
    }
    BackToTheBar(menu);
    Press(bar_, static_cast<Qt::Key>(key->key()));
    return true;
  }

 private:
  // How the bar is taken: from the keyboard after Alt, or on its way back from a menu
  // (Qt's keyboard mode), or by a click while the keyboard is elsewhere. Its menus, given
  // to the items after they are on the bar, are watched from then on: the keys reach a
  // menu's filters before the menu itself.
  void WatchTheBar(QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // Qt's bar also takes the keyboard for a moment while it changes menus; it does so
        // for no reason given.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason) {
          step_by_step_ = true;
        }
        break;
      case QEvent::MouseButtonPress:
        if (!bar_->hasFocus()) step_by_step_ = false;
        break;
      case QEvent::ActionAdded:
      case QEvent::ActionChanged:
        if (QMenu* menu = static_cast<QActionEvent*>(event)->action()->menu();
            menu && !watched_.contains(menu)) {
          watched_.append(menu);
          menu->installEventFilter(this);
        }
        break;
      default:
        break;
    }
  }
  void Open() {
    const QList<QAction*> items = bar_->actions();
    if (items.isEmpty()) return;
    step_by_step_ = false;
    bar_->setActiveAction(items.front());
    if (QMenu* menu = items.front()->menu(); menu && !menu->actions().isEmpty()) {
      menu->setActiveAction(menu->actions().front());
    }
  }
  // Where on the bar the menu opens from; -1 when it is not one of the bar's.
  int HeadOf(const QMenu* menu) const {
    const QList<QAction*> items = bar_->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->menu() == menu) return i;
    }
    return -1;
  }
  // As Escape in one of its menus does after Alt: the menu closes, and the bar holds the
  // keyboard with the menu's head marked.
  void BackToTheBar(QMenu* menu) {
    pressing_ = true;
    Press(menu, Qt::Key_Escape);
    pressing_ = false;
  }

  QMenuBar* bar_;
  QList<QPointer<QMenu>> watched_;
  bool step_by_step_ = false;
  bool pressing_ = false;
};

}  // namespace

TMainMenu::TMainMenu(TForm& form) : bar_(form.Window()->menuBar()) {
  bar_->setNativeMenuBar(false);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), form.Window());
  f10->setContext(Qt::WindowShortcut);
  auto* keys = new BarKeys(bar_);
  QObject::connect(f10, &QShortcut::activated, keys, [keys] { keys->F10(); });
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
