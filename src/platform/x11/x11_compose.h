#pragma once

#include <string_view>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace quillomat::x11 {

// Dead keys and the Compose key, combined as the desktop's input methods combine them (from
// the Compose table of the locale): each pressed key's keysym goes in, and what a window
// receives for it comes out.
class X11Compose {
 public:
  enum class Result {
    kPass,       // no sequence: the keysym stands for itself
    kComposing,  // a sequence goes on: nothing reaches the window yet
    kComposed,   // a sequence ended: the window receives the composed keysym
    kCancelled,  // a sequence was broken off: nothing reaches the window
  };
  struct Fed {
    Result result = Result::kPass;
    unsigned long keysym = 0;  // the keysym fed (kPass) or composed (kComposed)
  };

  // The table of the environment's locale (LC_ALL, LC_CTYPE or LANG), else of "C". Without a
  // table every keysym passes.
  X11Compose();
  // The table in a Compose file's text.
  explicit X11Compose(std::string_view table_text);
  ~X11Compose();
  X11Compose(const X11Compose&) = delete;
  X11Compose& operator=(const X11Compose&) = delete;

  Fed Feed(unsigned long keysym);
  // Forgets a sequence begun (the focus moved, a click).
  void Reset();

 private:
  void Start(xkb_compose_table* table);

  xkb_context* context_ = nullptr;
  xkb_compose_table* table_ = nullptr;
  xkb_compose_state* state_ = nullptr;
};

}  // namespace quillomat::x11
