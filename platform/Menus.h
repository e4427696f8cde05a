// The form's menu bar and its items. Items are built first and then put in their place,
// so that the bar shows them in the order they are added. An item with items of its own
// opens a submenu; an item on the bar without any acts when clicked. No item has a
// shortcut or access key.
#pragma once

#include <string>
#include <vector>

#include "platform/Classes.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

class TForm;
class TMenuItem;

class TMainMenu : public TObject {
 public:
  explicit TMainMenu(TForm& form);
  void Add(TMenuItem& item);
  QMenuBar* Bar() const { return bar_; }

 private:
  QMenuBar* bar_;
};

class TMenuItem : public TObject {
 public:
  TMenuItem();
  ~TMenuItem() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The check mark changes only when the program sets it, not by a click.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Appends an item to this item's submenu.
  void Add(TMenuItem& item);
  TNotifyEvent OnClick;

  QAction* Action() const { return action_; }
  QMenu* Submenu() const { return submenu_; }

 private:
  QAction* action_;
  QMenu* submenu_ = nullptr;
  bool checked_ = false;
};

}  // namespace vcl
