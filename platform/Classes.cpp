/*
 * Holds the process-wide host pointer, which is not owned here, and runs handlers behind a
 * catch-all that reports through it; while it is null, errors are swallowed.
 */
#include "platform/Classes.h"

#include <stdexcept>

#include "platform/Host.h"

namespace vcl {

namespace {
THost* the_host = nullptr;
}  // namespace

THost* Host() {
  return the_host;
}

void SetHost(THost* host) {
  the_host = host;
}

void RunGuarded(const std::function<void()>& body) {
  try {
    // EAbort derives from std::exception, so its clause must come first.
    body();
  } catch (const EAbort&) {
    // silent by design
  } catch (const std::exception& error) {
    if (the_host) the_host->ShowUncaught(error);
  } catch (...) {
    if (the_host) the_host->ShowUncaught(std::runtime_error("Unknown error"));
  }
}

void FireEvent(const TNotifyEvent& handler, TObject* sender) {
  if (handler) RunGuarded([&] { handler(sender); });
}

}  // namespace vcl
