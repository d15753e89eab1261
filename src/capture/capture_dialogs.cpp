/*
 * Converts between the stored settings and a capture's option set, decides which option controls
 * are enabled, and checks what the user enters in the capture forms. TCaptureDefaults stores the
 * chosen options and saves the settings. TCaptureKeys starts a dialog capture through
 * MacroCapture::StartDialogCapture and gives the file lock back when the form closes without a
 * start. TCapComplete checks the hot key or Trigword and writes activation, nickname and scope
 * into the record it was given. Each check returns a FormRefusal with a title, a text and the
 * field to focus, or nullopt when the input is accepted.
 */
#include "capture/capture_dialogs.h"

#include "activation/trigwords.h"
#include "capture/capture.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::capture {

CaptureOptions OptionsFromSettings(const startup::SettingsRecord& s) {
  CaptureOptions o;
  o.keys = s.capture_keys;
  o.double_alt = s.capture_double_alt;
  o.mouse = s.capture_mouse;
  o.relative_to_screen = s.capture_relative_to_screen;
  o.window_size = s.capture_window_size;
  o.time = s.capture_time;
  // The file may hold any number; the dialogs offer four.
  o.speed = ValidSpeed(s.capture_speed);
  o.prompt = s.capture_prompt;
  o.global = s.capture_global;
  return o;
}

void StoreOptions(const CaptureOptions& o, startup::SettingsRecord& s) {
  s.capture_keys = o.keys;
  s.capture_double_alt = o.double_alt;
  s.capture_mouse = o.mouse;
  s.capture_relative_to_screen = o.relative_to_screen;
  s.capture_window_size = o.window_size;
  s.capture_time = o.time;
  s.capture_speed = ValidSpeed(o.speed);
  s.capture_prompt = o.prompt;
  s.capture_global = o.global;
}

// Each option is enabled only by the one it depends on. Window size needs mouse positions taken
// relative to the window, the same case in which PublishOptions publishes window sizes.
OptionEnabling EnablingFor(const CaptureOptions& o) {
  OptionEnabling e;
  e.double_alt = o.keys;
  e.relative_to = o.mouse;
  e.window_size = o.mouse && !o.relative_to_screen;
  e.speeds = o.time;
  return e;
}

// The options are stored in the settings before saving, so they stay in memory even when the save
// fails. The refusal names the settings path only when one is known.
std::optional<FormRefusal> TCaptureDefaults::OkButtonClick(const CaptureOptions& options) {
  StoreOptions(options, settings_);
  if (save_settings_ && !save_settings_()) {
    const std::string where = settings_path_.empty() ? "" : " to " + settings_path_;
    return FormRefusal{platform::kErrorTitle, "The settings could not be saved" + where + ".", ""};
  }
  return std::nullopt;
}

// A second stop label appears only for a hot key macro, because that macro's hot key is the second
// stop key that StartDialogCapture publishes.
CaptureKeysForm TCaptureKeys::FormShow() const {
  CaptureKeysForm form;
  form.stop_label = "Press " + capture_.StopKeyName() + " to end capture";
  if (!request_.trigword) {
    form.second_label =
        "Or Press " + store::HotKeyName(current_macro_.activation.Get()) + " to end capture";
  }
  form.options = OptionsFromSettings(settings_);
  form.program_forced = request_.hot_key_used_globally;
  if (form.program_forced) form.options.global = false;
  if (!request_.new_macro) form.nickname = current_macro_.nickname.Get();
  return form;
}

void TCaptureKeys::StartCaptureClick(const CaptureKeysChoice& choice) {
  // A second click after a capture has started does nothing, so only one capture can be started
  // from this form.
  if (started_) return;
  CaptureKeysChoice checked = choice;
  // Global scope cannot be chosen for a hot key that a global macro already has.
  if (request_.hot_key_used_globally) checked.program_scope = true;
  started_ = capture_.StartDialogCapture(request_, checked);
}

// A capture that has started gives the lock back itself when it ends, so the lock is released here
// only when nothing started.
void TCaptureKeys::Cancelled() {
  if (!started_) capture_.ReleaseLock();
}

TCapComplete::~TCapComplete() { HotKeyFieldLeft(); }

CapCompleteControls TCapComplete::FormShow() const {
  CapCompleteControls controls;
  controls.global = settings_.capture_global;
  return controls;
}

std::vector<HotKeyLine> TCapComplete::Lines() const { return activation::HotKeyLines(index_); }

void TCapComplete::HotKeyFieldFocused(std::function<void(int index)> show) {
  field_.Focused(std::move(show));
}

void TCapComplete::HotKeyFieldLeft() { field_.Left(); }

std::optional<FormRefusal> TCapComplete::HotKeyRefusal(const CapCompleteControls& c) const {
  // Only an index from 0 to kCatalogueSize - 1 counts as a chosen key. For example, -1 is refused
  // with kNoHotKeySelected.
  const bool hot_key_chosen = c.hot_keys && c.hot_key >= 0 && c.hot_key < store::kCatalogueSize;
  if (c.hot_keys && !hot_key_chosen) {
    return FormRefusal{platform::kErrorTitle, kNoHotKeySelected, kHotKeyField};
  }
  // A clash is looked for only when the macro is global. A key held by a global, popup-menu or
  // SYSTEM macro counts as used, while program-scoped uses do not.
  if (c.hot_keys && c.global) {
    for (int n = 1; n <= index_.Count(); ++n) {
      const uint16_t scope = index_.Scope(n);
      if (index_.Activation(n) == c.hot_key &&
          (scope == store::kScopeGlobal || scope == store::kScopePopupMenu ||
           scope == store::kScopeSystem)) {
        return FormRefusal{platform::kErrorTitle, kGlobalHotKeyInUse, kHotKeyField};
      }
    }
  }
  return std::nullopt;
}

std::optional<platform::FormQuestion> TCapComplete::OkQuestion(const CapCompleteControls& c) const {
  if (!c.hot_keys || HotKeyRefusal(c)) return std::nullopt;
  return store::CheckBad(c.hot_key);
}

std::optional<FormRefusal> TCapComplete::OkButtonClick(const CapCompleteControls& c,
                                                       bool reserved_key_accepted) {
  if (auto refusal = HotKeyRefusal(c)) return refusal;
  // When CheckBad raises a question that the user has not accepted, the refusal has an empty text
  // and only sends focus back to the hot key field.
  if (!reserved_key_accepted && OkQuestion(c)) {
    return FormRefusal{platform::kWarningTitle, "", kHotKeyField};
  }
  const std::string trigword = platform::Trimmed(c.trigword);
  if (!c.hot_keys) {
    if (trigword.empty())
      return FormRefusal{platform::kErrorTitle, kNoTrigwordName, kTrigwordField};
    // Only these characters make up a typed word, so no other Trigword could ever be typed.
    for (char ch : trigword) {
      if (!activation::IsTrigwordChar(ch)) {
        return FormRefusal{platform::kErrorTitle, kInvalidTrigwordName, kTrigwordField};
      }
    }
  }

  if (c.hot_keys) {
    record_.activation.Set(static_cast<uint16_t>(c.hot_key));
    record_.trigword.Set("");
  } else {
    record_.activation.Set(store::kTrigwordMacro);
    record_.trigword.Set(trigword.substr(0, kMaxTrigword));
  }
  record_.nickname.Set(platform::Trimmed(c.nickname).substr(0, kMaxNickname));
  if (c.global) {
    record_.scope.Set(store::kScopeGlobal);
  } else {
    // A macro that is not global is limited to the program that was in front when the capture
    // ended, and only while that program is top-most.
    record_.scope.Set(store::kScopeProgram);
    record_.scope_name.Set(top_program_.substr(0, kMaxScopeName));
    record_.top_most_only = 1;
  }
  accepted_ = true;
  HotKeyFieldLeft();
  return std::nullopt;
}

}  // namespace quillomat::capture
