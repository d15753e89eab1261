/*
 * Turns hook-library messages into macro runs. HandleMessage routes posted messages to HotKey,
 * playback abort, window activation, Caps Lock state and unavailable-key reports. HotKey refuses
 * keys while a menu is shown or a capture runs, resumes a pause, runs tray-icon macros by number,
 * and otherwise runs a system command or the macro GetMacro picks by scope. RunMacro reads the
 * record into playback_ and either plays it through the shared Playback or shows its popup menu
 * and runs the choice the same way. target_window_, caps_lock_on_, current_macro_ and playback_
 * are set before PlayPlaybackRecord reads them.
 */
#include "activation/dispatch.h"

#include <utility>
#include <vector>

#include "activation/regenerate_hot_key.h"
#include "activation/scope_match.h"
#include "platform/files.h"
#include "platform/focus_wait.h"
#include "platform/locale.h"
#include "platform/virtual_keys.h"
#include "store/hot_key_flags.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::activation {
namespace {

// These bits are stripped from a direct-macro wparam to leave the macro number. For example,
// TrayIconMenu(7, ...) posts 7 with the direct bit and bit 12 set, and masking leaves 7.
constexpr uint32_t kDirectMacroMask = kHotKeyDirectMacroBit | (1u << 12) | kHotKeyCapsLockBit;
// The top-window menu never lists more than 36 macros.
constexpr int kMaxTopWindowItems = 36;

}  // namespace

// The menu reads records through a lambda that captures file by reference, so the macro file must
// outlive this dispatcher.
HotKeyDispatch::HotKeyDispatch(platform::Platform platform, store::SharedIndex& index,
                               HookLibrary& hooks, store::MacroFile& file,
                               startup::SettingsRecord& settings, player::Player& player,
                               MenuWindow& menu_window, DispatchHost& host, std::string icons_dir)
    : platform_(platform),
      index_(index),
      hooks_(hooks),
      file_(file),
      settings_(settings),
      player_(player),
      menu_window_(menu_window),
      host_(host),
      playback_run_(index, hooks, player),
      menu_([&file](int n, store::MacroRecord& r) { return file.ReadMacro(n, r); },
            std::move(icons_dir),
            [](const std::string& path) { return platform::FileExists(path); }) {}

bool HotKeyDispatch::HandleMessage(const platform::PostedMessage& message) {
  switch (message.message) {
    case kHotKeyPressed:
      HotKey(message.wparam, static_cast<platform::WindowId>(message.lparam));
      return true;
    case kAbortPlayback:
      player_.RequestAbort();
      return true;
    case kWindowActivated:
      WindowActivated(message.wparam);
      return true;
    case kCapsLockState:
      // Only stored here; timed macros read it later through caps_lock_state().
      caps_lock_state_ = message.wparam != 0;
      return true;
    case kHotKeyUnavailable:
      // An lparam of zero or below marks the last key of a report.
      HotKeyUnavailable(static_cast<int>(message.wparam), message.lparam <= 0);
      return true;
    default:
      return false;
  }
}

// Collects key indices until the report's last one arrives, then shows one warning naming them
// all. std::exchange empties the list so the next report starts fresh.
void HotKeyDispatch::HotKeyUnavailable(int index, bool last) {
  unavailable_.push_back(index);
  if (!last) return;
  std::string text = kHotKeysUnavailable;
  for (const int key : std::exchange(unavailable_, {})) text += "\n" + store::HotKeyName(key);
  platform_.message_boxes.Show(platform::kWarningTitle, text, platform::MessageButtons::kOk);
}

// Searches the current top-level windows; an unknown window or kNoWindow gives "".
std::string HotKeyDispatch::TitleOf(platform::WindowId window) {
  for (const auto& w : platform_.windows.TopLevel()) {
    if (w.id == window) return w.title;
  }
  return "";
}

std::string HotKeyDispatch::ProgramOfWindow(platform::WindowId window) {
  // Upper-cased under CP1252 rules so it can be compared with kOwnProgramName.
  return platform::Cp1252Upper(ProgramFileOf(window));
}

std::string HotKeyDispatch::GetTopProgram() {
  return ProgramFileOf(platform_.windows.Foreground());
}

std::string HotKeyDispatch::ProgramFileOf(platform::WindowId window) {
  for (const auto& w : platform_.windows.TopLevel()) {
    if (w.id == window) return w.program;
  }
  return "";
}

// The order of checks matters. An open menu or a running capture refuses every key, tray clicks
// included. Direct macro numbers skip resolution entirely. During a pause, only a resume key gets
// through.
void HotKeyDispatch::HotKey(uint32_t wparam, platform::WindowId foreground) {
  auto& boxes = platform_.message_boxes;
  if (popup_displayed_) {
    boxes.Show(platform::kWarningTitle, kPopupShownRefusal);
    return;
  }
  if (host_.CaptureInProgress()) {
    boxes.Show(platform::kWarningTitle, kCaptureRefusal);
    return;
  }
  if (wparam & kHotKeyDirectMacroBit) {
    RunMacro(static_cast<int>(wparam & ~kDirectMacroMask));
    return;
  }
  // The Caps Lock flag is split off so the remaining bits can be compared with the index's
  // activations.
  const bool caps = (wparam & kHotKeyCapsLockBit) != 0;
  const int hot_key = static_cast<int>(wparam & ~kHotKeyCapsLockBit);
  if (player_.PauseInProgress()) {
    if (IsResumeKey(hot_key, foreground)) {
      // When the resume key came with the Caps Lock flag set, two Caps Lock key events go out
      // through the player before the pause resumes.
      if (caps) {
        player_.PostVKey(platform::kVkCapsLock, false);
        player_.PostVKey(platform::kVkCapsLock, true);
      }
      player_.ResumePause();
    } else {
      boxes.Show(platform::kWarningTitle, kPauseRefusal);
    }
    return;
  }
  current_macro_ = hot_key;
  // While a macro plays, its Caps Lock state is kept, so a key pressed during playback does not
  // change it.
  if (!playback_run_.playing()) caps_lock_on_ = caps;
  target_window_ = foreground;
  // In network mode, a macro file that changed is reloaded first, and this press then ends without
  // running anything.
  if (settings_.network_mode && host_.ReloadIfChanged()) {
    // The hook library reports the key again, against the fresh tables.
    RegenerateHotKey(hot_key, platform_.input, platform_.event_loop);
    return;
  }
  // System-scope records are checked before any macro scope. The first character of the scope name
  // is the command digit, and an empty name gives ' ', which runs nothing.
  for (int n = 1; n <= index_.Count(); ++n) {
    if (index_.Scope(n) == store::kScopeSystem && index_.Activation(n) == hot_key) {
      const std::string digit = index_.ScopeName(n);
      RunSystemCommand(digit.empty() ? ' ' : digit[0], foreground);
      return;
    }
  }
  RunMacro(GetMacro(hot_key, foreground));
}

// The cursor position is only taken when the click is not refused. The reset afterwards happens
// either way.
void HotKeyDispatch::TrayIconMenu(int n, int cursor_x, platform::WindowId foreground) {
  // A refused click leaves the open menu's window and position alone.
  if (!popup_displayed_ && !host_.CaptureInProgress()) {
    target_window_ = foreground;
    menu_position_ = cursor_x;
  }
  HotKey(static_cast<uint32_t>(n) | kHotKeyDirectMacroBit | (1u << 12), foreground);
  menu_position_ = -1;
}

// A key resumes a pause if it is bound to system command "3", or if it resolves to the paused
// macro itself.
bool HotKeyDispatch::IsResumeKey(int hot_key, platform::WindowId foreground) {
  for (int n = 1; n <= index_.Count(); ++n) {
    if (index_.Scope(n) == store::kScopeSystem && index_.Activation(n) == hot_key &&
        index_.ScopeName(n).starts_with('3')) {
      return true;
    }
  }
  // Resolving the key must not move the paused macro's target window.
  const platform::WindowId target = target_window_;
  // A value of zero or below means no macro is playing, so the key cannot be the macro's own.
  const int playing_macro = playback_run_.macro();
  const bool own_key = playing_macro > 0 && GetMacro(hot_key, foreground) == playing_macro;
  target_window_ = target;
  return own_key;
}

void HotKeyDispatch::RunSystemCommand(char digit, platform::WindowId foreground) {
  switch (digit) {
    case '1':
      ActivateMe();
      break;
    case '2':
      host_.StartStopCapture();
      break;
    case '4':
      MenuTopWindow(foreground);
      break;
    default:  // "3" resumes a pause, which is handled above
      break;
  }
}

// Uses two passes. The first runs only when a real window that is not the pause box is in front:
// the lowest-numbered active window- or program-scope macro matching its title or the top program
// wins. The second pass returns a window macro whose window can be found and activated, or a
// program macro whose program runs. Otherwise it returns the last global, popup or system match.
// For example, if records 3 and 9 are both global for the key, 9 is returned.
int HotKeyDispatch::GetMacro(int hot_key, platform::WindowId foreground) {
  const int count = index_.Count();
  const std::string title = TitleOf(foreground);
  // The program's own pause box in front does not count as the window in front.
  if (foreground != platform::kNoWindow &&
      platform::Cp1252Upper(title).find("PAUSE (") == std::string::npos) {
    // Program scopes in this pass match against the top program kept in the shared index, not
    // against the window just passed in.
    const std::string top_program = index_.top_program.Get();
    for (int n = 1; n <= count; ++n) {
      if (!index_.Active(n) || index_.Activation(n) != hot_key) continue;
      const std::string name = index_.ScopeName(n);
      const uint16_t scope = index_.Scope(n);
      if ((scope == store::kScopeWindow && ScopeNameMatches(name, title)) ||
          (scope == store::kScopeProgram && ScopeNameMatches(name, top_program))) {
        target_window_ = foreground;
        return n;
      }
    }
  }
  int global = 0;
  for (int n = 1; n <= count; ++n) {
    if (!index_.Active(n) || index_.Activation(n) != hot_key) continue;
    const uint16_t scope = index_.Scope(n);
    const std::string name = index_.ScopeName(n);
    if (scope == store::kScopeGlobal || scope == store::kScopePopupMenu ||
        scope == store::kScopeSystem) {
      global = n;
    } else if (scope == store::kScopeWindow && !index_.TopMostOnly(n) && !name.empty()) {
      platform::WindowId found = platform::kNoWindow;
      // If the window is not found or cannot be activated, the search goes on to later records.
      if (player_.GetWinHandle(name, found) &&
          platform_.windows.Activate(found) == platform::WindowResult::kDone) {
        target_window_ = found;
        return n;
      }
    } else if (scope == store::kScopeProgram && !index_.TopMostOnly(n) && !name.empty()) {
      // Clamped so that the count read from the shared table never indexes past the
      // running_programs array.
      const int programs =
          std::min<int>(index_.running_program_count.Get(), store::kMaxRunningPrograms);
      for (int i = 0; i < programs; ++i) {
        if (ScopeNameMatches(name, index_.running_programs[i].Get())) {
          // The program runs: its macro wins even when no window of it can be brought up.
          ActivateProg(name);
          return n;
        }
      }
    }
  }
  return global;
}

// Takes the first titled top-level window whose program matches. If activating it fails, this
// returns false without trying other windows.
bool HotKeyDispatch::ActivateProg(const std::string& name) {
  for (const auto& w : platform_.windows.TopLevel()) {
    if (w.title.empty() || !ScopeNameMatches(name, w.program)) continue;
    if (platform_.windows.Activate(w.id) != platform::WindowResult::kDone) return false;
    target_window_ = w.id;
    return true;
  }
  return false;
}

// A popup menu's choice comes back through RunMacro, so choosing another popup macro opens its
// menu in turn.
void HotKeyDispatch::RunMacro(int n) {
  if (n <= 0) return;
  // A record that cannot be read must not replay what the buffer held before.
  if (!file_.ReadMacro(n, playback_)) return;
  current_macro_ = n;
  if (playback_.scope.Get() != store::kScopePopupMenu) {
    PlayPlaybackRecord();
    return;
  }
  const int chosen = ShowMenu();
  // The target's parent window is reactivated whether or not a choice was made.
  const platform::WindowId parent = player_.MakeSureItsAParent(target_window_);
  if (parent != platform::kNoWindow) platform_.windows.Activate(parent);
  if (chosen <= 0) return;
  // The menu closing and the main window coming back move the focus on their own time: the
  // chosen macro types only once its window really has the focus.
  if (parent != platform::kNoWindow) {
    platform::WaitForFocus(platform_.windows, platform_.event_loop, parent);
  }
  RunMacro(chosen);
}

// In tray mode the application window is shown for the menu. Otherwise a minimised program is
// restored and the main window hidden. Each step is undone afterwards. popup_displayed_ stays set
// while the menu runs, so hot keys arriving in the meantime are refused.
int HotKeyDispatch::ShowMenu() {
  const bool use_tray = host_.UseTray();
  bool was_minimised = false;
  if (use_tray) {
    host_.ShowApplicationWindow(true);
  } else {
    was_minimised = host_.IsMinimised();
    if (was_minimised) host_.RestoreProgram();
    host_.ShowMainWindow(false);
  }
  popup_displayed_ = true;
  const int chosen = menu_.Run(playback_, menu_position_, platform_.input.Screen(), menu_window_);
  popup_displayed_ = false;
  // The reset means a later menu does not reuse a tray cursor position.
  menu_position_ = -1;
  if (use_tray) {
    host_.ShowApplicationWindow(false);
  } else {
    host_.ShowMainWindow(true);
    // The main window must be fully shown here, or it could take the focus from the parent that
    // RunMacro activates next.
    host_.MainWindowShown();
    if (was_minimised) host_.MinimiseProgram();
  }
  return chosen;
}

void HotKeyDispatch::PlayPlaybackRecord() {
  // The closure reads the target, Caps Lock state and text when Play calls it, not when it is
  // created.
  playback_run_.Play(current_macro_, [&] {
    player_.SetTargetWindow(target_window_);
    player_.SetCapsLockToggled(caps_lock_on_);
    player_.IntoProgram(playback_.Text());
  });
}

// Only sets state; nothing is played.
void HotKeyDispatch::BeginMacro(int n, const store::MacroRecord& record) {
  current_macro_ = n;
  playback_ = record;
}

void HotKeyDispatch::PlayMacro(int n, const store::MacroRecord& record, platform::WindowId target,
                               bool caps_lock_on) {
  BeginMacro(n, record);
  target_window_ = target;
  caps_lock_on_ = caps_lock_on;
  PlayPlaybackRecord();
}

// Collects up to 36 records whose scope matches the foreground window's title or its program's
// file name. It then overwrites playback_ with a built popup-menu record whose trigword carries a
// space, the menu mode digit and '2'. For example, system_menu 2 gives " 22", and any value
// outside 1 to 3 gives "  2".
void HotKeyDispatch::MenuTopWindow(platform::WindowId foreground) {
  const std::string program = GetTopProgram();
  const std::string title = TitleOf(platform_.windows.Foreground());
  std::vector<uint16_t> items;
  for (int n = 1; n <= index_.Count() && items.size() < kMaxTopWindowItems; ++n) {
    const std::string name = index_.ScopeName(n);
    const uint16_t scope = index_.Scope(n);
    if ((scope == store::kScopeWindow && ScopeNameMatches(name, title)) ||
        (scope == store::kScopeProgram && ScopeNameMatches(name, program))) {
      items.push_back(static_cast<uint16_t>(n));
    }
  }
  if (items.empty()) {
    player_.DoAMessage(platform::kWarningTitle, kNoTopWindowMacros);
    return;
  }
  const int mode = settings_.system_menu;
  const char mode_char = mode >= 1 && mode <= 3 ? static_cast<char>('0' + mode) : ' ';
  playback_ = store::MacroRecord();
  playback_.scope.Set(store::kScopePopupMenu);
  playback_.trigword.Set(std::string{' ', mode_char, '2'});
  playback_.SetMenuItems(items);
  const platform::WindowId had_foreground = platform_.windows.Foreground();
  const int chosen = ShowMenu();
  // The window that was in front before the menu gets the focus back, chosen or not.
  if (had_foreground != platform::kNoWindow) platform_.windows.Activate(had_foreground);
  if (chosen <= 0) return;
  if (had_foreground != platform::kNoWindow) {
    platform::WaitForFocus(platform_.windows, platform_.event_loop, had_foreground);
  }
  // When the key came with no window, the window in front before the menu becomes the target.
  target_window_ = foreground != platform::kNoWindow ? foreground : had_foreground;
  RunMacro(chosen);
}

// Updates the running-program table from this window's program and the current process list. Only
// titled windows are remembered, and windows of this program never become the last foreign window.
void HotKeyDispatch::WindowActivated(platform::WindowId window) {
  const std::string program = ProgramOfWindow(window);
  store::SetRunningPrograms(index_, hooks_, program, platform_.processes.RunningPrograms());
  if (!TitleOf(window).empty()) {
    last_active_window_ = window;
    if (program != kOwnProgramName) last_foreign_window_ = window;
  }
}

// Refusals are checked in order: pause, menu, capture. A visible main window outside tray mode is
// only restored and raised. In any other case, both windows are shown and the list state is
// restored.
void HotKeyDispatch::ActivateMe() {
  auto& boxes = platform_.message_boxes;
  if (player_.PauseInProgress()) {
    boxes.Show(platform::kWarningTitle, kActivatePauseRefusal);
    return;
  }
  if (popup_displayed_) {
    boxes.Show(platform::kWarningTitle, kActivateMenuRefusal);
    return;
  }
  if (host_.CaptureInProgress()) {
    boxes.Show(platform::kWarningTitle, kActivateCaptureRefusal);
    return;
  }
  if (host_.MainWindowVisible() && !host_.UseTray()) {
    if (host_.IsMinimised()) host_.RestoreProgram();
    host_.BringMainWindowToFront();
    return;
  }
  host_.ShowApplicationWindow(true);
  host_.ShowMainWindow(true);
  host_.BringMainWindowToFront();
  host_.RestoreListState();
}

void HotKeyDispatch::AppDeactivate() {
  // Consumes the capture-ended flag, so the first deactivation after a capture leaves the windows
  // alone.
  if (host_.TakeCaptureEndedFlag()) return;
  if (host_.Terminating() || !host_.UseTray() || player_.PauseInProgress() || popup_displayed_ ||
      host_.DialogOpen()) {
    return;
  }
  // Only reached in tray mode with no pause, menu or dialog open: the row is remembered, then both
  // windows are hidden.
  host_.RememberListRow();
  if (host_.IsMinimised()) host_.RestoreProgram();
  host_.ShowApplicationWindow(false);
  host_.ShowMainWindow(false);
}

bool HotKeyDispatch::SysCommandHandler(SysCommand command) {
  // In tray mode, minimising hides to the tray instead.
  if (command == SysCommand::kMinimize && host_.UseTray()) {
    AppDeactivate();
    return true;
  }
  // The screen saver is held off only while the setting is on and at least one active timed macro
  // exists.
  if (command == SysCommand::kScreenSave && settings_.disable_screen_saver) {
    for (int n = 1; n <= index_.Count(); ++n) {
      if (index_.Active(n) && index_.Activation(n) == store::kTimedMacro) return true;
    }
  }
  return false;
}

void HotKeyDispatch::HookTheKeyboard() {
  // The new handle is stored in the shared index before QlxUpKeyHook is given the index.
  index_.keyboard_hook.Set(hooks_.QlxHookKeyboard());
  hooks_.QlxUpKeyHook(index_);
}

void HotKeyDispatch::UnHookTheKeyboard() { hooks_.QlxUnHook(index_.keyboard_hook.Get()); }

void HotKeyDispatch::MenuKeyHooksClick() {
  if (platform_.message_boxes.Show(kKeyHooksTitle, kKeyHooksQuestion,
                                   platform::MessageButtons::kYesNo) !=
      platform::MessageResult::kYes) {
    return;
  }
  // The old keyboard hook is removed before the new one is installed.
  UnHookTheKeyboard();
  HookTheKeyboard();
  if (host_.KeysRemapped()) {
    // The old remap hook goes first, or keys would be remapped twice.
    if (host_.RemapHook() != 0) hooks_.QlxUnHook(host_.RemapHook());
    host_.SetRemapHook(hooks_.QlxHookSwap());
  }
}

void HotKeyDispatch::MenuMouseHooksClick() {
  if (platform_.message_boxes.Show(kMouseHooksTitle, kMouseHooksQuestion,
                                   platform::MessageButtons::kYesNo) !=
      platform::MessageResult::kYes) {
    return;
  }
  // The old mouse hook handle is released and the new one stored before QlxUpMouseHook is given
  // the index.
  hooks_.QlxUnHook(index_.mouse_hook.Get());
  index_.mouse_hook.Set(hooks_.QlxHookMouse());
  hooks_.QlxUpMouseHook(index_);
}

}  // namespace quillomat::activation
