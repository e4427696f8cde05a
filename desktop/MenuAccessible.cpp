/*
 * Gives marked menu actions an accessible interface of their own. ShowAsCheckItem puts a property
 * on the action and, the first time, installs a factory with Qt; when Qt wants an interface for an
 * object, the factory answers with a CheckItem if it is a marked action. A CheckItem keeps no copy
 * of the item's state: each call reads the action and the menu it sits in.
 */
#include "desktop/MenuAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAction>
#include <QMenu>
#include <QVariant>

namespace desktop {

namespace {

constexpr char kCheckItem[] = "desktopCheckItem";

class CheckItem : public QAccessibleObject, public QAccessibleActionInterface {
 public:
  explicit CheckItem(QAction* action) : QAccessibleObject(action) {}

  // The action's own QObject parent may be something other than the menu, so the menu's interface
  // is looked up.
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(Menu());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QAccessible::Role role() const override { return QAccessible::CheckBox; }
  QString text(QAccessible::Text t) const override {
    // The caption's literal ampersands are doubled for Qt; the name is the caption.
    if (t == QAccessible::Name) return Action()->text().replace(QLatin1String("&&"), "&");
    return {};
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    const QMenu* menu = Menu();
    s.checkable = true;
    s.checked = Action()->isChecked();
    s.disabled = !Action()->isEnabled();
    s.invisible = !menu || !menu->isVisible() || !Action()->isVisible();
    s.focused = menu && menu->activeAction() == Action();
    return s;
  }
  QRect rect() const override {
    const QMenu* menu = Menu();
    if (!menu) return {};
    const QRect place = menu->actionGeometry(Action());
    // actionGeometry is relative to the menu, while accessibility wants screen coordinates: an
    // item at (0, 24) in a menu at (100, 200) gives (100, 224).
    return QRect(menu->mapToGlobal(place.topLeft()), place.size());
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    if (!Action()->isEnabled()) return {};
    return {toggleAction(), pressAction()};
  }
  // The command runs once the screen reader's call has had its answer, as a button's
  // press does: it may open a box that waits for the user.
  void doAction(const QString& name) override {
    // Enabled is checked again here, since the item may have been disabled after its action names
    // were read. Both names trigger the action.
    if (Action()->isEnabled() && (name == toggleAction() || name == pressAction())) {
      QMetaObject::invokeMethod(Action(), &QAction::trigger, Qt::QueuedConnection);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The cast holds because the factory builds a CheckItem only for a QAction.
  QAction* Action() const { return static_cast<QAction*>(object()); }
  // The first menu among the objects the action was added to, or null when it is in none.
  QMenu* Menu() const {
    for (QObject* owner : Action()->associatedObjects()) {
      if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    }
    return nullptr;
  }
};

QAccessibleInterface* CheckItemFactory(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  if (action && action->property(kCheckItem).toBool()) return new CheckItem(action);
  // Null leaves the object to Qt's other factories.
  return nullptr;
}

}  // namespace

void ShowAsCheckItem(QAction* action) {
  static const bool installed = [] {
    QAccessible::installFactory(CheckItemFactory);
    return true;
  }();
  (void)installed;
  action->setProperty(kCheckItem, true);
}

}  // namespace desktop
