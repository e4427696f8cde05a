/*
 * Reads the primary display's size from Qt afresh at each call, through one shared object without
 * state.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace vcl {

namespace {
TScreen the_screen;

QRect PrimaryGeometry() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen, both sizes are 0.
  return screen ? screen->geometry() : QRect();
}
}  // namespace

TScreen* Screen = &the_screen;

int TScreen::Width() const {
  return PrimaryGeometry().width();
}
int TScreen::Height() const {
  return PrimaryGeometry().height();
}

}  // namespace vcl
