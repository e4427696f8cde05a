#include "platform/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "desktop/MenuAccessible.h"
#include "platform/Forms.h"

namespace vcl {

TMainMenu::TMainMenu(TForm& form) : bar_(form.Window()->menuBar()) {
  bar_->setNativeMenuBar(false);
  // F10 opens the first menu with its first item marked, as Alt and Down do and as on the
  // Linux desktops; Escape closes it again.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), form.Window());
  f10->setContext(Qt::WindowShortcut);
  QObject::connect(f10, &QShortcut::activated, bar_, [bar = bar_] {
    const QList<QAction*> items = bar->actions();
    if (items.isEmpty()) return;
    bar->setActiveAction(items.front());
    if (QMenu* menu = items.front()->menu(); menu && !menu->actions().isEmpty()) {
      menu->setActiveAction(menu->actions().front());
    }
  });
}

void TMainMenu::Add(TMenuItem& item) {
  bar_->addAction(item.Action());
}

TMenuItem::TMenuItem() : action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] {
    if (action_->isCheckable()) action_->setChecked(checked_);  // undo Qt's own toggle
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
