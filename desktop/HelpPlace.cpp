#include "desktop/HelpPlace.h"

#include <algorithm>

namespace desktop {

namespace {

// A free part of the screen and where in it the window goes: against its `edge` side, and
// along that side as near the program's window as fits.
enum class Edge { Left, Right, Top, Bottom };
struct Room {
  QRect area;
  Edge against;
};

int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

QSize FittedIn(const QRect& area, const QSize& wanted) {
  return {std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height())};
}

bool Holds(const QSize& size, const QSize& least) {
  return size.width() >= least.width() && size.height() >= least.height();
}

QRect PlaceIn(const Room& room, const QSize& size, const QRect& available, const QRect& program) {
  const QRect& a = room.area;
  const int across = Clamp(program.center().x() - size.width() / 2, available.left(),
                           available.right() - size.width() + 1);
  const int down = Clamp(program.top(), available.top(), available.bottom() - size.height() + 1);
  switch (room.against) {
    case Edge::Left:
      return {QPoint(a.left(), down), size};
    case Edge::Right:
      return {QPoint(a.right() - size.width() + 1, down), size};
    case Edge::Top:
      return {QPoint(across, a.top()), size};
    case Edge::Bottom:
      return {QPoint(across, a.bottom() - size.height() + 1), size};
  }
  return {a.topLeft(), size};
}

// Parts of the available area beside a rectangle: right of it, left, below, above.
Room RightOf(const QRect& r, const QRect& available) {
  return {QRect(QPoint(r.right() + 1, available.top()), available.bottomRight()), Edge::Left};
}
Room LeftOf(const QRect& r, const QRect& available) {
  return {QRect(available.topLeft(), QPoint(r.left() - 1, available.bottom())), Edge::Right};
}
Room Below(const QRect& r, const QRect& available) {
  return {QRect(QPoint(available.left(), r.bottom() + 1), available.bottomRight()), Edge::Top};
}
Room Above(const QRect& r, const QRect& available) {
  return {QRect(available.topLeft(), QPoint(available.right(), r.top() - 1)), Edge::Bottom};
}

int Area(const QRect& r) {
  return r.isEmpty() ? 0 : r.width() * r.height();
}
int Area(const QSize& s) {
  return s.width() * s.height();
}

}  // namespace

QRect PlaceHelpWindow(const HelpPlaceAsked& asked) {
  const QRect& available = asked.available;
  const QSize wanted = asked.wanted.grownBy(asked.frame);
  const QSize least = asked.least.grownBy(asked.frame);
  const QRect program =
      asked.program.isEmpty() ? QRect(available.center(), QSize(1, 1)) : asked.program;
  const QRect keep = asked.keep_clear.isEmpty() ? program : asked.keep_clear;

  // Beside the program's window, on the side with more of the window's width.
  const Room beside[] = {RightOf(program, available), LeftOf(program, available)};
  const Room* best = nullptr;
  for (const Room& room : beside) {
    const QSize size = FittedIn(room.area, wanted);
    if (Holds(size, least) && (!best || size.width() > FittedIn(best->area, wanted).width())) {
      best = &room;
    }
  }
  if (best) return PlaceIn(*best, FittedIn(best->area, wanted), available, program);

  // Clear of the part to keep in view, where most of the window fits.
  const Room clear[] = {Below(keep, available), Above(keep, available), RightOf(keep, available),
                        LeftOf(keep, available)};
  for (const Room& room : clear) {
    const QSize size = FittedIn(room.area, wanted);
    if (Holds(size, least) && (!best || Area(size) > Area(FittedIn(best->area, wanted)))) {
      best = &room;
    }
  }
  if (best) return PlaceIn(*best, FittedIn(best->area, wanted), available, program);

  // Over it, then, as little as can be: the overlap along each side is least with the
  // window against one edge of the screen or the other.
  const QSize size = FittedIn(available, wanted);
  const int lefts[] = {available.left(), available.right() - size.width() + 1};
  const int tops[] = {available.bottom() - size.height() + 1, available.top()};
  QRect placed;
  for (int top : tops) {
    for (int left : lefts) {
      const QRect candidate(QPoint(left, top), size);
      if (placed.isNull() || Area(candidate & keep) < Area(placed & keep)) placed = candidate;
    }
  }
  return placed;
}

}  // namespace desktop
