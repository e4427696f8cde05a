/*
 * Turns colour numbers into Qt colours and puts them into one role of a widget's palette.
 */
#include "platform/Graphics.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vcl {

QColor ToQColor(TColor colour) {
  if (colour == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  if (colour == clBtnFace) return QApplication::palette().color(QPalette::Button);
  // Red is the lowest byte: 0xFF8040 gives red 64, green 128, blue 255.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void SetWidgetColour(QWidget* widget, QPalette::ColorRole role, TColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, ToQColor(colour));
  widget->setPalette(palette);
}

}  // namespace vcl
