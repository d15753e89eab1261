/*
 * Copies program state into the flag and name fields of the shared index, then calls the hook
 * library function named for that data, passing it the index. Each function writes its fields
 * before the call that follows them. SetHotKeys rebuilds the hot key flags from the macro table;
 * the other functions pass on capture, second-window and running-program state.
 */
#include "store/hot_key_flags.h"

#include <algorithm>
#include <cstring>

#include "store/hotkey_catalogue.h"

namespace quillomat::store {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

// The flags are cleared first so that a macro removed or deactivated since the last call loses its
// key. A count below 0 runs no loop, and one above kMaxMacros is cut to it.
void SetHotKeys(SharedIndex& index, platform::HookLibrary& hooks) {
  std::memset(index.hot_key_in_use, 0, sizeof index.hot_key_in_use);
  const int count = std::clamp(index.Count(), 0, kMaxMacros);
  bool trigwords = false;
  for (int n = 1; n <= count; ++n) {
    const uint16_t activation = index.Activation(n);
    if (activation == kTrigwordMacro) trigwords = true;
    // Timed and Trigword macros have no hot key; any other value outside the catalogue is
    // damage and must not write past the flags.
    if (activation < kCatalogueSize && index.Active(n)) index.hot_key_in_use[activation] = 1;
  }
  // QlxUpKeys runs before trigwords_present is updated; the new value is set only ahead of
  // QlxUpShort.
  hooks.QlxUpKeys(index);
  index.trigwords_present = trigwords ? 1 : 0;
  hooks.QlxUpShort(index);
}

void UpNumKeys(const SharedIndex& index, platform::HookLibrary& hooks) {
  hooks.QlxUpNumKeys(index);
}

void UpCapture(const SharedIndex& index, platform::HookLibrary& hooks) {
  hooks.QlxUpCapture(index);
}

void UpCaptureOn(const SharedIndex& index, platform::HookLibrary& hooks) {
  hooks.QlxUpCaptureOn(index);
}

void SetSecWind(SharedIndex& index, platform::HookLibrary& hooks, uint32_t window, bool flag) {
  index.second_window.Set(window);
  index.second_window_flag = flag ? 1 : 0;
  hooks.QlxUpWindow2(index);
}

void SetRunningPrograms(SharedIndex& index, platform::HookLibrary& hooks,
                        const std::string& top_program,
                        const std::vector<std::string>& running_programs) {
  index.top_program.Set(Upper(top_program));
  hooks.QlxUpProg(index);
  // Names beyond kMaxRunningPrograms are dropped. The unused slots are set empty, so names from a
  // longer earlier list do not linger. Upper changes only the ASCII letters a to z.
  const size_t listed = std::min<size_t>(running_programs.size(), kMaxRunningPrograms);
  for (size_t k = 0; k < kMaxRunningPrograms; ++k) {
    index.running_programs[k].Set(k < listed ? Upper(running_programs[k]) : "");
  }
  index.running_program_count.Set(static_cast<uint32_t>(listed));
  hooks.QlxUpProgs(index);
}

}  // namespace quillomat::store
