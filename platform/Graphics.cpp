#include "platform/Graphics.h"

#include <QApplication>
#include <QPalette>

namespace vcl {

QColor ToQColor(TColor colour) {
  if (colour == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  if (colour == clBtnFace) return QApplication::palette().color(QPalette::Button);
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace vcl
