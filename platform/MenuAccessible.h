// How a menu item with a check mark shows itself to screen readers. Qt's bridge to the
// Linux screen readers passes on a menu item's check mark only while it is set, with no
// word for "can be checked", so an unchecked item would pass for a plain command. An item
// with a check mark is shown as a check box instead, checked or not.
#pragma once

class QAction;

namespace vcl {

// Call before a screen reader first asks about the action.
void ShowAsCheckItem(QAction* action);

// Tells screen readers that the action's check mark has changed.
void TellCheckChanged(QAction* action);

}  // namespace vcl
