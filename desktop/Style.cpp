/*
 * Adjusts the base style in two places and passes everything else through. drawControl changes the
 * state flags of a focused menu bar's selected item before the base style paints it. standardIcon
 * answers one icon request with a DeferredIcon, which asks the base style for the real picture
 * when it is first painted or measured.
 */
#include "desktop/Style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace desktop {

namespace {

// Stands for a standard icon of the base style and fetches it on first use.
class DeferredIcon : public QIconEngine {
 public:
  // Only the direction is kept from the caller's option, which may be gone by the time the icon is
  // fetched.
  DeferredIcon(const QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which) {
    option_.direction = direction;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // The copy starts without a picture and fetches its own when needed.
  QIconEngine* clone() const override {
    return new DeferredIcon(style_, which_, option_.direction);
  }

 private:
  // Every drawing and size request comes through here, so whichever is first does the loading and
  // later ones reuse the result.
  const QIcon& Icon() {
    if (icon_.isNull()) icon_ = style_->standardIcon(which_, &option_);
    return icon_;
  }

  // Borrowed, not owned: the style must outlive the icon.
  const QStyle* style_;
  QStyle::StandardPixmap which_;
  QStyleOption option_;  // the direction the icon points for
  QIcon icon_;
};

}  // namespace

void Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const {
  if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
      (option->state & State_Selected)) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      // The option is const, so a copy carries the extra flag. State_Sunken is how an item with an
      // open menu is drawn.
      QStyleOptionMenuItem marked = *item;
      marked.state |= State_Sunken;
      QProxyStyle::drawControl(element, &marked, painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption* option,
                          const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // The option's direction wins, then the widget's, then the application's: with no option, a
  // right-to-left widget gives a right-to-left icon.
  const Qt::LayoutDirection direction = option   ? option->direction
                                        : widget ? widget->layoutDirection()
                                                 : QGuiApplication::layoutDirection();
  // The base style is passed rather than this one, whose standardIcon would only return another
  // DeferredIcon.
  return QIcon(new DeferredIcon(baseStyle(), icon, direction));
}

}  // namespace desktop
