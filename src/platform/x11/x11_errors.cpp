#include "platform/x11/x11_errors.h"

#include <mutex>
#include <set>

namespace quillomat::x11 {

namespace {

// Xlib keeps one error handler for the whole process, so the connections it serves for us
// are kept here.
struct Registry {
  std::mutex mu;
  std::set<Display*> ours;
  XErrorHandler previous = nullptr;
};

// Never destroyed: connections may close during static destruction.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

thread_local ErrorTrap* current_trap = nullptr;

int OnError(Display* dpy, XErrorEvent* ev) {
  for (ErrorTrap* t = current_trap; t != nullptr; t = t->outer()) {
    if (t->display() == dpy) {
      t->Record(*ev);
      return 0;
    }
  }
  Registry& r = TheRegistry();
  XErrorHandler previous;
  {
    std::lock_guard lock(r.mu);
    if (r.ours.count(dpy)) return 0;
    previous = r.previous;
  }
  return previous ? previous(dpy, ev) : 0;
}

}  // namespace

void InstallErrorTrap(Display* dpy) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  r.ours.insert(dpy);
  const XErrorHandler current = XSetErrorHandler(OnError);
  if (current != OnError) r.previous = current;
}

void RemoveErrorTrap(Display* dpy) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  r.ours.erase(dpy);
}

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy), outer_(current_trap) { current_trap = this; }

ErrorTrap::~ErrorTrap() { current_trap = outer_; }

bool ErrorTrap::Failed() {
  XSync(dpy_, False);
  return !failed_serials_.empty();
}

}  // namespace quillomat::x11
