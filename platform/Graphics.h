// Colours in the window platform's form: 0x00BBGGRR for plain colours, and system
// colours (top bit set) that follow the desktop's palette.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

class QWidget;

namespace vcl {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;  // red 0, green 128, blue 0
constexpr TColor clRed = 0x0000FF;    // red 255, green 0, blue 0
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;

QColor ToQColor(TColor colour);

// Gives one colour role of a widget's palette the colour (a background, a text colour).
void SetWidgetColour(QWidget* widget, QPalette::ColorRole role, TColor colour);

}  // namespace vcl
