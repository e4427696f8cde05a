// Basic types of the window layer: the object every event sender is, event handlers,
// the silent abort, and the conversion between the program's 8-bit texts and Qt's.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

namespace vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler: takes the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a method of a form or component as an event handler.
template <class T>
TNotifyEvent Handler(T* object, void (T::*method)(TObject*)) {
  return [object, method](TObject* sender) { (object->*method)(sender); };
}

// Unwinds a handler without an error box, e.g. when the application is ending while a
// modal box is open.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// The program's texts are 8-bit; each byte is one Latin-1 character, so they
// round-trip through Qt unchanged.
inline QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQString(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Runs an event handler so that no exception crosses into Qt's event loop: an error the
// handler did not catch is shown in the application's error box, and the program goes on.
void FireEvent(const TNotifyEvent& handler, TObject* sender);
void RunGuarded(const std::function<void()>& body);

}  // namespace vcl
