// The three ways a test learns where the compositors put the program's windows.
#include "WindowPlaces.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include "Desktop.h"

namespace velm::desktop {

class WindowPlaces::Source {
 public:
  virtual ~Source() = default;
  virtual std::optional<QRect> ClientArea(QWidget* window) = 0;
};

namespace {

// A method called on the session bus, and its answer (an error where it failed). Plain
// messages: a proxy object would keep what it learnt of the interface until the program
// ends.
QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call);
}

bool Failed(const QDBusMessage& answer) {
  return answer.type() != QDBusMessage::ReplyMessage;
}

// The frame Qt draws itself around a window where the compositor draws none.
QMargins QtsFrame(QWidget* window) {
  return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

// weston's scene graph, as weston-debug prints it:
//   View 0 (role xdg_toplevel, PID 7116, surface ID 7, top-level window 'VELM' of ...):
//           position: (71, 405) -> (509, 712)
// (weston 12 and later write the numbers with decimals). The view is the whole surface,
// Qt's frame included.
class WestonSceneGraph : public WindowPlaces::Source {
 public:
  std::optional<QRect> ClientArea(QWidget* window) override {
    QProcess debug;
    debug.start("weston-debug", {"scene-graph"});
    if (!debug.waitForFinished(10000)) return std::nullopt;
    const QString graph = QString::fromLocal8Bit(debug.readAllStandardOutput());
    const QRegularExpression view(
        QStringLiteral(
            R"(PID %1, [^\n]*top-level window '([^'\n]*)'[^\n]*\n\s*position: \((-?[\d.]+), (-?[\d.]+)\))")
            .arg(QCoreApplication::applicationPid()));
    for (auto found = view.globalMatch(graph); found.hasNext();) {
      const QRegularExpressionMatch m = found.next();
      if (m.captured(1) != window->windowTitle()) continue;
      const QMargins frame = QtsFrame(window);
      const QPoint surface(qRound(m.captured(2).toDouble()), qRound(m.captured(3).toDouble()));
      return QRect(surface + QPoint(frame.left(), frame.top()), window->size());
    }
    return std::nullopt;
  }
};

// KWin: a script of the test's, loaded through KWin's D-Bus, reads the program's windows
// and hands back over D-Bus where each one's surface is (inside any frame KWin draws).
class KWinScript : public WindowPlaces::Source, private QDBusVirtualObject {
 public:
  KWinScript() : bus_(QDBusConnection::sessionBus()) { bus_.registerVirtualObject(kPath, this); }
  ~KWinScript() override { bus_.unregisterObject(kPath); }

  std::optional<QRect> ClientArea(QWidget* window) override {
    places_.clear();
    if (!RunScript()) return std::nullopt;
    WaitUntil([&] { return places_.contains(window->windowTitle()); });
    if (!places_.contains(window->windowTitle())) return std::nullopt;
    // The surface holds the frame that Qt draws itself, if it draws one.
    return places_[window->windowTitle()] - QtsFrame(window);
  }

 private:
  static constexpr char kPath[] = "/velm/test/places";
  static constexpr char kInterface[] = "org.velm.test.Places";

  bool RunScript() {
    QTemporaryFile script(QDir::tempPath() + "/velm-places-XXXXXX.js");
    if (!script.open()) return false;
    script.write(QStringLiteral(R"(
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
  var w = windows[i];
  if (w.pid != %1) continue;
  var g = w.bufferGeometry;
  callDBus("%2", "%3", "%4", "Place", w.caption, g.x, g.y, g.width, g.height);
}
)")
                     .arg(QCoreApplication::applicationPid())
                     .arg(bus_.baseService(), kPath, kInterface)
                     .toUtf8());
    script.close();
    const QString name = QStringLiteral("velm-places-%1").arg(++runs_);
    auto scripting = [](const QString& method, const QList<QVariant>& arguments = {}) {
      return Call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, arguments);
    };
    const QDBusMessage loaded = scripting("loadScript", {script.fileName(), name});
    if (Failed(loaded) || loaded.arguments().value(0).toInt() < 0) return false;
    scripting("start");
    // The script has run once its answers are in; the test waits for them.
    WaitUntil([&] { return !places_.isEmpty(); });
    scripting("unloadScript", {name});
    return true;
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QList<QVariant> args = message.arguments();
    if (message.member() != "Place" || args.size() != 5) return false;
    places_[args[0].toString()] =
        QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    connection.send(message.createReply());
    return true;
  }

  QDBusConnection bus_;
  QMap<QString, QRect> places_;
  int runs_ = 0;
};

// mutter: its remote desktop moves the pointer; a window of the program's that the pointer
// comes into says where in it the pointer is, and so where the window is. Moves are
// relative and unaccelerated; the first, far up and left, stops at the screen's corner.
class MutterPointer : public WindowPlaces::Source, private QObject {
 public:
  MutterPointer() {
    const QDBusMessage session =
        Call(kService, "/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession");
    if (Failed(session)) return;
    session_ = qvariant_cast<QDBusObjectPath>(session.arguments().value(0)).path();
    if (session_.isEmpty() || Failed(Session("Start"))) {
      session_.clear();
      return;
    }
    qApp->installEventFilter(this);
    Move(QPoint(-100000, -100000));
    at_ = QPoint(0, 0);
  }
  ~MutterPointer() override {
    if (!session_.isEmpty()) Session("Stop");
  }

  std::optional<QRect> ClientArea(QWidget* window) override {
    const QScreen* screen = window->screen();
    if (session_.isEmpty() || !screen || !window->windowHandle()) return std::nullopt;
    // A grid fine enough that the window's client area holds one of its points.
    const QRect area = screen->geometry();
    const int step = 64;
    for (int y = area.top() + step / 2; y < area.bottom(); y += step) {
      for (int x = area.left() + step / 2; x < area.right(); x += step) {
        const QPoint point(x, y);
        const auto seen = PointerAt(point);
        if (!seen || seen->first != window->windowHandle()) continue;
        // The news may have come late, from the point before: a step further on must be
        // seen a step further on in the window.
        const QPoint nudge(3, 2);
        const auto again = PointerAt(point + nudge);
        if (again && again->first == seen->first && again->second == seen->second + nudge) {
          return QRect(point - seen->second, window->size());
        }
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";

  QDBusMessage Session(const QString& method, const QList<QVariant>& arguments = {}) {
    return Call(kService, session_, QStringLiteral("%1.Session").arg(kService), method, arguments);
  }
  void Move(QPoint by) { Session("NotifyPointerMotionRelative", {double(by.x()), double(by.y())}); }
  // Which window of the program's the pointer is in at that point of the screen, and
  // where in it; nothing where none of them is.
  std::optional<std::pair<QWindow*, QPoint>> PointerAt(QPoint point) {
    seen_ = nullptr;
    Move(point - at_);
    at_ = point;
    // The window hears of the pointer at once, if at all; none of the program's is there
    // when nothing has come after a while.
    (void)QTest::qWaitFor([&] { return !seen_.isNull(); }, 150);
    if (!seen_) return std::nullopt;
    return std::make_pair(seen_.data(), seen_at_);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
      seen_ = static_cast<QWindow*>(watched);
      seen_at_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    return false;
  }

  QString session_;  // the remote desktop session's object path
  QPoint at_;
  QPointer<QWindow> seen_;
  QPoint seen_at_;
};

}  // namespace

WindowPlaces::WindowPlaces() {
  const QString kind = qEnvironmentVariable("VELM_TEST_DISPLAY");
  if (kind == "wayland") {
    if (qEnvironmentVariableIsEmpty("VELM_WESTON_DEBUG")) {
      unknowable_ = "weston tells where windows are only with its debugging protocols on";
    } else {
      source_ = std::make_unique<WestonSceneGraph>();
    }
  } else if (kind == "kwin") {
    source_ = std::make_unique<KWinScript>();
  } else if (kind == "mutter") {
    source_ = std::make_unique<MutterPointer>();
  } else {
    unknowable_ = QStringLiteral("no way is known to learn where %1 puts windows")
                      .arg(kind.isEmpty() ? QStringLiteral("this display") : kind);
  }
}

WindowPlaces::~WindowPlaces() = default;

QString WindowPlaces::Unknowable() const {
  return unknowable_;
}

std::optional<QRect> WindowPlaces::ClientArea(QWidget* window) {
  return source_ ? source_->ClientArea(window) : std::nullopt;
}

}  // namespace velm::desktop
