// The look of every window: Qt's own style, except that the icon of the menu bar's
// overflow button is loaded when it is first drawn rather than at start-up.
#pragma once

#include <QProxyStyle>

namespace vcl {

// Every menu bar asks for the overflow icon when it is built; loading it wakes Qt's
// image readers, which load every image format plug-in there is (several libraries,
// some milliseconds and most of a megabyte), for a button that shows only when the
// window is too narrow for its menu.
class TStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
};

}  // namespace vcl
