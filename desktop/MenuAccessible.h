// How a menu item with a check mark shows itself to screen readers. Qt's bridge to the
// Linux screen readers passes on a menu item's check mark only while it is set, with no
// word for "can be checked", so an unchecked item would pass for a plain command. An item
// with a check mark is shown as a check box instead, checked or not.
#pragma once

class QAction;

namespace desktop {

// Call before a screen reader first asks about the action. A screen reader reads the
// mark afresh each time it comes to the item.
void ShowAsCheckItem(QAction* action);

}  // namespace desktop
