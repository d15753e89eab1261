#include "platform/x11/x11_compose.h"

#include <xkbcommon/xkbcommon-compose.h>

#include <cstdlib>
#include <string>

namespace quillomat::x11 {
namespace {

std::string EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

xkb_context* QuietContext() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // A locale without a table of its own falls back to "C" below; that is no error to print.
  if (context != nullptr) xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
  return context;
}

}  // namespace

X11Compose::X11Compose() : context_(QuietContext()) {
  if (context_ == nullptr) return;
  xkb_compose_table* table = xkb_compose_table_new_from_locale(
      context_, EnvironmentLocale().c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (table == nullptr) {
    table = xkb_compose_table_new_from_locale(context_, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  }
  Start(table);
}

X11Compose::X11Compose(std::string_view table_text) : context_(QuietContext()) {
  if (context_ == nullptr) return;
  Start(xkb_compose_table_new_from_buffer(context_, table_text.data(), table_text.size(), "C",
                                          XKB_COMPOSE_FORMAT_TEXT_V1,
                                          XKB_COMPOSE_COMPILE_NO_FLAGS));
}

void X11Compose::Start(xkb_compose_table* table) {
  table_ = table;
  if (table_ != nullptr) state_ = xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

X11Compose::~X11Compose() {
  xkb_compose_state_unref(state_);
  xkb_compose_table_unref(table_);
  xkb_context_unref(context_);
}

X11Compose::Fed X11Compose::Feed(unsigned long keysym) {
  if (state_ == nullptr) return {Result::kPass, keysym};
  xkb_compose_state_feed(state_, static_cast<xkb_keysym_t>(keysym));
  switch (xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
      return {Result::kComposing, 0};
    case XKB_COMPOSE_COMPOSED: {
      const xkb_keysym_t composed = xkb_compose_state_get_one_sym(state_);
      xkb_compose_state_reset(state_);
      // A sequence that gives a string of several characters and no keysym types nothing
      // that a macro could hold as one key.
      if (composed == XKB_KEY_NoSymbol) return {Result::kCancelled, 0};
      return {Result::kComposed, composed};
    }
    case XKB_COMPOSE_CANCELLED:
      xkb_compose_state_reset(state_);
      return {Result::kCancelled, 0};
    case XKB_COMPOSE_NOTHING:
      break;
  }
  return {Result::kPass, keysym};
}

void X11Compose::Reset() {
  if (state_ != nullptr) xkb_compose_state_reset(state_);
}

}  // namespace quillomat::x11
