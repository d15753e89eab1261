#pragma once

// The three capture dialogs apart from their widgets: "Capture Defaults", "Capture Macro" and
// "Capture Complete". Each is driven by the values of its controls; the views in ui/ only
// draw them and hand the values back. Texts are cp1252.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activation/hot_key_lines.h"
#include "activation/second_window.h"
#include "platform/forms.h"
#include "platform/message_boxes.h"
#include "startup/settings.h"
#include "store/macro_record.h"
#include "store/shared_index.h"

namespace quillomat::capture {

class MacroCapture;
using activation::SecondWindow;
using platform::FormRefusal;

// The capture options as the dialogs show them; stored under [Capture] in the settings.
struct CaptureOptions {
  bool keys = true;                // "Capture &Keystrokes"
  bool double_alt = true;          // "Capture &Double <ALT> for Menus"
  bool mouse = true;               // "Capture &Mouse"
  bool relative_to_screen = true;  // "Relative to" "Sc&reen" (else "&Window")
  bool window_size = true;         // "Capture Window Si&ze"
  bool time = true;                // "Captur&e At"
  int speed = 1;                   // 1 "&Actual Speed", 2 "&Half Speed", 3 "Do&uble Speed",
                                   // 4 "&Quadruple Speed"
  bool prompt = true;              // "P&rompt on Capture" (Capture Defaults only)
  bool global = true;              // "Scope" "&Global" (else "&Program")

  bool operator==(const CaptureOptions&) const = default;
};

CaptureOptions OptionsFromSettings(const startup::SettingsRecord& settings);
// Stores all nine; a speed outside 1..4 is stored as 1.
void StoreOptions(const CaptureOptions& options, startup::SettingsRecord& settings);

// Which of the dependent controls are enabled for the options as they stand. The views apply
// it on show and again whenever one of the boxes is clicked.
struct OptionEnabling {
  bool double_alt = true;   // needs Keys
  bool relative_to = true;  // Screen / Window: need Mouse
  bool window_size = true;  // needs Mouse and Window
  bool speeds = true;       // the four speeds need Capture At

  bool operator==(const OptionEnabling&) const = default;
};
OptionEnabling EnablingFor(const CaptureOptions& options);

// "Capture Defaults".
class TCaptureDefaults {
 public:
  static constexpr char kCaption[] = "Capture Defaults";

  // save_settings writes the settings file and says whether that worked; settings_path names
  // the file in the refusal when it did not.
  TCaptureDefaults(startup::SettingsRecord& settings, std::function<bool()> save_settings,
                   std::string settings_path = "")
      : settings_(settings),
        save_settings_(std::move(save_settings)),
        settings_path_(std::move(settings_path)) {}

  CaptureOptions FormShow() const { return OptionsFromSettings(settings_); }
  // "&Ok": stores the nine options and writes the settings file. A write that fails is a
  // refusal (the options stay stored in memory, the dialog stays open).
  std::optional<FormRefusal> OkButtonClick(const CaptureOptions& options);

 private:
  startup::SettingsRecord& settings_;
  std::function<bool()> save_settings_;
  std::string settings_path_;
};

// What the macro editors open "Capture Macro" with.
struct CaptureKeysRequest {
  int macro_number = 0;
  // The hot key's name, or "Trigword: " followed by the Trigword.
  std::string activation_text;
  bool trigword = false;  // the macro is a Trigword macro
  bool new_macro = false;
  // The macro's hot key already belongs to a global macro: only Program scope is possible.
  bool hot_key_used_globally = false;
};

// "Capture Macro" as it opens.
struct CaptureKeysForm {
  std::string stop_label;    // "Press " + the stop key's name + " to end capture"
  std::string second_label;  // "Or Press " + the macro's hot key + " to end capture"; empty
                             // (hidden) for a Trigword macro
  CaptureOptions options;
  bool program_forced = false;  // "&Program" chosen and "&Global" disabled
  std::string nickname;         // the macro's nickname, empty for a new macro

  bool operator==(const CaptureKeysForm&) const = default;
};

// The controls' values when "&Start Capture" is clicked.
struct CaptureKeysChoice {
  CaptureOptions options;  // prompt and global are not read
  bool program_scope = false;
  std::string nickname;  // up to 50 characters are kept
};

// "Capture Macro" (centred on the screen).
class TCaptureKeys {
 public:
  static constexpr char kCaption[] = "Capture Macro";

  TCaptureKeys(MacroCapture& capture, const startup::SettingsRecord& settings,
               const store::MacroRecord& current_macro, CaptureKeysRequest request)
      : capture_(capture),
        settings_(settings),
        current_macro_(current_macro),
        request_(std::move(request)) {}

  CaptureKeysForm FormShow() const;
  // "&Start Capture": the capture is prepared and the dialog closes (also when it could not
  // be prepared: the user has been told, and started() stays false). Recording begins once
  // the dialog has closed (MacroCapture::RunCaptureKeys).
  void StartCaptureClick(const CaptureKeysChoice& choice);
  // "&Cancel", or closed without starting.
  void Cancelled();
  bool started() const { return started_; }
  const CaptureKeysRequest& request() const { return request_; }

 private:
  MacroCapture& capture_;
  const startup::SettingsRecord& settings_;
  const store::MacroRecord& current_macro_;
  CaptureKeysRequest request_;
  bool started_ = false;
};

// "Capture Complete" (stays on top, centred).
struct CapCompleteControls {
  bool hot_keys = true;  // "Macro Type": "&Hot Keys", else "&Trigwords"
  bool global = true;    // "Scope": "&Global", else "&Program"
  std::string nickname;
  int hot_key = -1;  // the selected catalogue index, -1 for none
  std::string trigword;

  bool operator==(const CapCompleteControls&) const = default;
};

using activation::HotKeyLine;

class TCapComplete {
 public:
  static constexpr char kCaption[] = "Capture Complete";
  static constexpr char kHeading[] = "Macro Capture Complete";
  static constexpr char kPrompt[] = "Please assign this macro to a hot key or trigword.";
  static constexpr char kHotKeyFieldLabel[] =
      "Place cursor in field below and Press the Hot Key to select";
  // Where the buttons sit, and the client height, for each macro type.
  static constexpr int kHotKeysButtonsTop = 420, kHotKeysClientHeight = 443;
  static constexpr int kTrigwordsButtonsTop = 161, kTrigwordsClientHeight = 184;
  static constexpr size_t kMaxNickname = 50, kMaxTrigword = 10, kMaxScopeName = 30;

  // record is the captured macro's working copy; top_program is the program that was in
  // front when the capture ended.
  TCapComplete(const store::SharedIndex& index, const startup::SettingsRecord& settings,
               store::MacroRecord& record, std::string top_program, SecondWindow& second_window)
      : index_(index),
        settings_(settings),
        record_(record),
        top_program_(std::move(top_program)),
        field_(second_window) {}
  ~TCapComplete();

  CapCompleteControls FormShow() const;
  // The 720 catalogue hot keys in catalogue order, with the number of macros using each.
  std::vector<HotKeyLine> Lines() const;

  // While the hot-key entry field has the focus, hot keys pressed anywhere are reported here
  // instead of being played; show(index) selects that line and shows its name.
  void HotKeyFieldFocused(std::function<void(int index)> show);
  void HotKeyFieldLeft();

  // The question the view asks before "&Ok" when the chosen hot key is one the desktop may
  // keep for itself (and no earlier check refuses it); its answer goes to OkButtonClick.
  std::optional<platform::FormQuestion> OkQuestion(const CapCompleteControls& controls) const;
  // "&Ok": the checks in order; a refusal without text is the question answered No (the view
  // only focuses the field), otherwise the view shows it. On success the record holds the
  // activation, nickname and scope, and the dialog closes.
  std::optional<FormRefusal> OkButtonClick(const CapCompleteControls& controls,
                                           bool reserved_key_accepted = false);
  bool accepted() const { return accepted_; }

 private:
  const store::SharedIndex& index_;
  const startup::SettingsRecord& settings_;
  store::MacroRecord& record_;
  std::string top_program_;
  // The refusals of a chosen hot key that come before the question.
  std::optional<FormRefusal> HotKeyRefusal(const CapCompleteControls& controls) const;

  activation::HotKeyField field_;
  bool accepted_ = false;
};

inline constexpr char kNoHotKeySelected[] = "No hot key selected.  Please select one.";
inline constexpr char kGlobalHotKeyInUse[] =
    "A Global Hot Key is already in use for the selected hot key.  Please select a different "
    "one or choose the Program specific option.";
inline constexpr char kNoTrigwordName[] = "No Trigword name entered.";
inline constexpr char kInvalidTrigwordName[] =
    "The Trigword name has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 "
    "and ' ! @ # $ % ^ & _ = < > ? . ; , * - / +";

// The fields a refusal of "Capture Complete" names: the hot-key entry field and the Trigword
// name (the names of the CapCompleteControls members they show).
inline constexpr char kHotKeyField[] = "hot_key";
inline constexpr char kTrigwordField[] = "trigword";

}  // namespace quillomat::capture
