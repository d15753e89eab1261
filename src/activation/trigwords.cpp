/*
 * Detects typed Trigwords and replaces them with their macro. OnTypedChar records which keys are
 * held and feeds each reported character through Type into a bounded TypedBuffer. When Type asks
 * for a test, TestIt runs FindMatches against the active Trigword macros and picks a window, then
 * program, then global match. PlayTrigwordMacro then erases the typed text with Backspaces, waits
 * for held keys the macro presses, and has the host play it. While running_ is set, reported
 * characters are ignored.
 */
#include "activation/trigwords.h"

#include <algorithm>
#include <cstring>

#include "activation/scope_match.h"
#include "language/macro_text.h"
#include "platform/virtual_keys.h"

namespace quillomat::activation {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool IsTrigwordChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating NUL, so without the c != 0 test a zero byte would count as a
  // word character.
  return c != 0 && std::strchr("!#$%&*+,-./;<=>?@^_", c) != nullptr;
}

TrigwordOptions TrigwordOptions::From(const startup::SettingsRecord& s) {
  return {s.solitary_usage, s.case_sensitive, s.use_suffix, s.prefix_keys};
}

// With capacity 4 and "abcd" typed, an 'e' leaves "bcde" with cut set. With capacity 0 (no
// Trigwords), every character is dropped at once, so prefix mode tests nothing.
TypeStep Type(TypedBuffer& buffer, const TrigwordOptions& options, size_t capacity, char c) {
  TypeStep step;
  if (IsTrigwordChar(c)) {
    buffer.typed += c;
    if (buffer.typed.size() > capacity) {
      buffer.typed.erase(0, buffer.typed.size() - capacity);
      buffer.cut = true;
    }
    if (!options.use_suffix && !buffer.typed.empty()) {
      step.test = true;
      step.tested = buffer;
    }
    return step;
  }
  // Backspace edits the buffer but never ends the word.
  if (c == kBackspace) {
    if (buffer.typed.empty()) {
      buffer.cut = true;  // it erased something typed before this word began
    } else {
      buffer.typed.pop_back();
    }
    return step;
  }
  // Any other character ends the word. In suffix mode a space or Enter first copies the finished
  // word for testing, because the buffer is reset on the next line.
  if (options.use_suffix && (c == ' ' || c == kEnter) && !buffer.typed.empty()) {
    step.test = true;
    step.tested = buffer;
  }
  buffer = {};
  return step;
}

std::vector<int> FindMatches(const TypedBuffer& buffer, const TrigwordOptions& options,
                             const std::vector<TrigwordCandidate>& candidates) {
  std::vector<int> matches;
  const std::string prefix = options.Prefix();
  std::string typed = buffer.typed;
  if (!options.case_sensitive) typed = Upper(typed);
  const std::string folded_prefix = options.case_sensitive ? prefix : Upper(prefix);
  // When a prefix is set and appears nowhere in the typed text, no candidate can match, so the
  // loop is skipped.
  if (!folded_prefix.empty() && typed.find(folded_prefix) == std::string::npos) return matches;
  // In prefix mode without solitary usage, a Trigword may end a longer word. With prefix ";" and
  // Trigword "sig", "ab;sig" matches by EndsWith, but a cut buffer can still match this way.
  const bool exact = options.solitary || options.use_suffix;
  for (const auto& c : candidates) {
    if (c.trigword.empty()) continue;
    std::string candidate = prefix + c.trigword;
    if (!options.case_sensitive) candidate = Upper(candidate);
    const bool hit = exact ? (!buffer.cut && typed == candidate) : EndsWith(typed, candidate);
    if (!hit) continue;
    matches.push_back(c.macro_number);
    // Later candidates past kMaxMatches are ignored, even better-scoped ones.
    if (matches.size() == kMaxMatches) break;
  }
  return matches;
}

int EraseCount(const TrigwordOptions& options, const std::string& trigword) {
  // In suffix mode the one extra Backspace removes the space or Enter. With prefix ";;" and "sig",
  // the count is 2 + 3 = 5.
  const int before = options.use_suffix ? 1 : static_cast<int>(options.Prefix().size());
  return before + static_cast<int>(trigword.size());
}

bool PressesHeldKey(std::string_view macro_text, const std::vector<char>& held,
                    platform::Input& input) {
  if (held.empty()) return false;
  const auto key_of = [&input](char c) -> int {
    const int16_t scan = input.VkKeyScan(c);
    // The low byte of the scan result is taken as the virtual key, so upper and lower case of a
    // letter compare equal. A character with no key gives -1 and is skipped.
    return scan == -1 ? -1 : scan & 0xFF;
  };
  std::vector<int> held_keys;
  for (const char c : held) {
    if (const int key = key_of(c); key >= 0) held_keys.push_back(key);
  }
  for (size_t pos = 0; pos < macro_text.size();) {
    const language::Token token = language::ReadToken(macro_text, pos);
    // Advancing at least one character keeps a zero-length token from stalling the loop.
    pos += std::max<size_t>(token.length, 1);
    int key = -1;
    if (token.kind == language::TokenKind::kLiteral) {
      key = key_of(token.literal);
    } else if (token.kind == language::TokenKind::kKey) {
      key = token.code;
    }
    if (key >= 0 && std::find(held_keys.begin(), held_keys.end(), key) != held_keys.end()) {
      return true;
    }
  }
  return false;
}

TrigwordEngine::TrigwordEngine(platform::Platform& platform, store::SharedIndex& index,
                               Playback& playback, const startup::SettingsRecord& settings,
                               TrigwordHost& host)
    : platform_(platform), index_(index), playback_(playback), settings_(settings), host_(host) {}

std::vector<TrigwordCandidate> TrigwordEngine::Candidates() const {
  std::vector<TrigwordCandidate> out;
  // Macros are numbered from 1, bounded by both the index count and kMaxMacros.
  for (int n = 1; n <= index_.Count() && n <= store::kMaxMacros; ++n) {
    if (!index_.Active(n) || index_.Activation(n) != store::kTrigwordMacro) continue;
    if (settings_.trigwords[n].empty()) continue;
    out.push_back({n, settings_.trigwords[n]});
  }
  return out;
}

size_t TrigwordEngine::Capacity(const TrigwordOptions& options) const {
  size_t longest = 0;
  for (const auto& c : Candidates()) longest = std::max(longest, c.trigword.size());
  // The prefix length is added only when some Trigword exists, so an empty candidate list gives
  // capacity 0.
  return longest == 0 ? 0 : options.Prefix().size() + longest;
}

std::vector<char> TrigwordEngine::HeldChars() const {
  std::vector<char> held;
  for (int c = 0; c < 256; ++c) {
    if (held_[c]) held.push_back(static_cast<char>(c));
  }
  return held;
}

void TrigwordEngine::AwaitHeldKeys(std::string_view macro_text) {
  if (!PressesHeldKey(macro_text, HeldChars(), platform_.input)) return;
  const uint32_t start = platform_.event_loop.TickCount();
  // The release arrives as a message, which ends the wait for it.
  for (;;) {
    // The unsigned subtraction stays correct when the tick count wraps.
    const uint32_t passed = platform_.event_loop.TickCount() - start;
    if (passed >= kHeldKeyWaitMs || platform_.event_loop.QuitRequested()) {
      held_.fill(false);  // a release that never came is not waited for again
      return;
    }
    // Pumping lets key-up messages reach OnTypedChar and clear held_, which the recheck below
    // sees.
    platform_.event_loop.PumpOnce(static_cast<int>(kHeldKeyWaitMs - passed));
    if (!PressesHeldKey(macro_text, HeldChars(), platform_.input)) return;
  }
}

void TrigwordEngine::OnTypedChar(uint32_t wparam, int64_t lparam) {
  const auto c = static_cast<unsigned char>(lparam & 0xFF);
  if (wparam == kTypingKeyUp) {
    held_[c] = false;
    return;
  }
  // Held keys are tracked before the early returns, so releases still arrive while a macro runs or
  // when no Trigwords exist.
  if (wparam != kTypingReset) held_[c] = true;
  if (index_.Count() == 0 || index_.trigwords_present == 0) return;
  // The Backspaces and the macro's own keys come back while it plays; the buffer is emptied
  // when it ends.
  if (running_) return;
  last_wparam_ = wparam;
  if (wparam == kTypingReset) {
    buffer_ = {};
    return;
  }
  // Caps Lock follows the state reported with each typed character.
  caps_lock_ = wparam == kTypingCapsOn;
  const TrigwordOptions options = TrigwordOptions::From(settings_);
  const TypeStep step = Type(buffer_, options, Capacity(options), static_cast<char>(lparam & 0xFF));
  if (step.test) TestIt(step.tested);
}

bool TrigwordEngine::TestIt(const TypedBuffer& buffer) {
  const TrigwordOptions options = TrigwordOptions::From(settings_);
  const std::vector<int> matches = FindMatches(buffer, options, Candidates());
  if (matches.empty()) return false;
  // A match found while a popup menu, recording or pause is active is refused with a warning and
  // nothing is erased.
  const char* refusal = host_.PopupMenuDisplayed()  ? kPopupDisplayed
                        : host_.CaptureInProgress() ? kCaptureRunning
                        : host_.MacroPaused()       ? kMacroPaused
                                                    : nullptr;
  if (refusal) {
    platform_.message_boxes.Show(platform::kWarningTitle, refusal);
    return false;
  }
  // The window in front is looked up only for a window- or program-specific match: with
  // global Trigwords alone, nothing stands between the last typed key and the Backspaces.
  const bool scoped = std::any_of(matches.begin(), matches.end(), [&](int n) {
    return index_.Scope(n) == store::kScopeWindow || index_.Scope(n) == store::kScopeProgram;
  });
  platform::WindowId foreground = platform::kNoWindow;
  std::string title, program;
  if (scoped) {
    foreground = platform_.windows.Foreground();
    for (const auto& w : platform_.windows.TopLevel()) {
      if (w.id == foreground) {
        title = w.title;
        program = w.program;
        break;
      }
    }
  }
  // A window-specific match for the window in front comes first, then a program-specific one,
  // then a global one.
  store::MacroRecord record;
  for (uint16_t scope : {store::kScopeWindow, store::kScopeProgram, store::kScopeGlobal}) {
    for (int n : matches) {
      if (index_.Scope(n) != scope) continue;
      if (scope != store::kScopeGlobal) {
        // A scoped match is skipped when no window is in front or its record cannot be read.
        if (foreground == platform::kNoWindow || !host_.ReadMacro(n, record)) continue;
        const std::string& against = scope == store::kScopeWindow ? title : program;
        if (!ScopeNameMatches(record.scope_name.Get(), against)) continue;
      }
      PlayTrigwordMacro(n);
      return true;
    }
  }
  return false;
}

void TrigwordEngine::PlayTrigwordMacro(int n) {
  store::MacroRecord record;
  if (!host_.ReadMacro(n, record)) return;
  // running_ spans the whole playback, so the Backspaces and the macro's own keys reported back
  // are not typed into the buffer.
  running_ = true;
  host_.BeginTrigwordMacro(n, record);
  // The Backspaces are part of the playback: the library must not take them for typing.
  playback_.Play(n, [&] {
    const int erase = EraseCount(TrigwordOptions::From(settings_), record.trigword.Get());
    for (int i = 0; i < erase; ++i) {
      platform_.input.KeyEvent(platform::kVkBackspace, false);
      platform_.input.KeyEvent(platform::kVkBackspace, true);
    }
    // The display server hands a program its keys in the order they reached it: once the
    // Backspaces are there, the macro's first key cannot overtake them, and no pause is needed;
    // only a key that the user still holds and the macro presses is waited for.
    platform_.input.Flush();
    AwaitHeldKeys(record.Text());
    host_.PlayTrigwordMacro(record, caps_lock_);
  });
  buffer_ = {};
  running_ = false;
}

}  // namespace quillomat::activation
