// The look of every window: Qt's own style, except that a menu bar item chosen from the
// keyboard is marked, and the icon of the menu bar's overflow button is loaded when it
// is first drawn rather than at start-up.
#pragma once

#include <QProxyStyle>

namespace desktop {

// Every menu bar asks for the overflow icon when it is built; loading it wakes Qt's
// image readers, which load every image format plug-in there is, each a library of its
// own, at start-up, for a button that shows only when the window is too narrow for its
// menu.
class Style : public QProxyStyle {
 public:
  // The desktop's style marks a bar item only while its menu is open; one chosen from the
  // keyboard (after Alt, or Escape from its menu) is marked too, so that the user sees
  // what Enter would do.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
};

}  // namespace desktop
