#include "platform/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/Forms.h"

namespace vcl {

TMainMenu::TMainMenu(TForm& form) : bar_(form.Window()->menuBar()) {
  bar_->setNativeMenuBar(false);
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
  checked_ = checked;
  action_->setCheckable(true);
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
