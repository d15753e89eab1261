#pragma once

// "System Hot Keys": the hot keys of the program's four own commands (the SYSTEM macros, told
// apart by the digit of their scope name) and what the menu of the top-most window's macros
// shows. The logic apart from its widgets; texts are cp1252.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "activation/second_window.h"
#include "platform/forms.h"
#include "startup/settings.h"
#include "store/macro_file.h"
#include "store/shared_index.h"

namespace quillomat::management {

inline constexpr int kSystemCommands = 4;  // digits "1".."4", commands 0..3 here

// The fields' labels and object names, by command.
inline constexpr std::array<const char*, kSystemCommands> kSystemKeyLabels = {
    "Activate Program", "Start/Stop Capture", "Resume Pause",
    "Display Menu of all Hot Keys associated with top most Window"};
inline constexpr std::array<const char*, kSystemCommands> kSystemKeyFields = {"activate", "capture",
                                                                              "resume", "menu"};
// "What To Show On Popup Menu", "System Menu" 1..3.
inline constexpr std::array<const char*, 3> kSystemMenuChoices = {"First Part of Macro", "Icons",
                                                                  "Nickname and Scope"};
inline constexpr std::array<const char*, 3> kSystemMenuFields = {"first_part", "icons",
                                                                 "nickname_scope"};

inline constexpr char kSameSystemHotKey[] =
    "The same hot key has been assigned to more than one system command.";
// "The hot key "NAME" is already in use by a macro.  ..."
std::string HotKeyInUseText(int hot_key);

// The dialog as it opens.
struct SystemKeysForm {
  std::array<std::string, kSystemCommands> names;  // empty for a command the file lacks
  std::array<bool, kSystemCommands> present{};
  int menu_choice = 1;  // 1..3
  std::string focus;    // the field that gets the focus

  bool operator==(const SystemKeysForm&) const = default;
};

class TSystemKeys {
 public:
  static constexpr char kCaption[] = "System Hot Keys";
  static constexpr char kHelpKeyword[] = "System Hot Keys";
  static constexpr char kPressNote[] = "(Press the Hot Key)";
  static constexpr char kMenuGroup[] = "What To Show On Popup Menu";

  // focus_command: the command (0..3) whose field gets the focus. save_settings writes the
  // settings file and says whether that worked; settings_path names it in the refusal.
  TSystemKeys(store::MacroFile& file, const store::SharedIndex& index,
              startup::SettingsRecord& settings, activation::SecondWindow& second_window,
              std::function<bool()> save_settings, std::string settings_path, int focus_command);
  ~TSystemKeys();

  // The command (0..3) a SYSTEM macro's scope name stands for; -1 for anything else.
  static int CommandOf(const std::string& scope_name);

  SystemKeysForm FormShow();
  // The name of the hot key that command's field shows now.
  std::string Name(int command) const;

  // While command's field has the focus, hot keys pressed anywhere are reported to the dialog
  // (and not played): each goes through HotKeyPressed, and arrived(command, refusal) tells the
  // view to show the refusal or the field's new name.
  void FieldFocused(
      int command,
      std::function<void(int command, const std::optional<platform::FormRefusal>&)> arrived);
  void FieldLeft();
  // A hot key (catalogue index) pressed in command's field. A key that a GLOBAL, Popup Menu or
  // SYSTEM macro has (the four system macros included) is refused and changes nothing.
  std::optional<platform::FormRefusal> HotKeyPressed(int command, int hot_key);

  // "&Ok": refused while two commands share a hot key. Otherwise each changed command's record
  // gets its new hot key (written in place), and "System Menu" takes the choice and is saved. A
  // write that fails is a refusal (the dialog stays open; what was written stays written).
  std::optional<platform::FormRefusal> OkButtonClick(int menu_choice);
  bool accepted() const { return accepted_; }
  // Some record was written: the list and the hot-key flags need to follow.
  bool records_changed() const { return records_changed_; }

 private:
  // Where command's macro stands in the loaded file, 0 when the file has none.
  int Locate(int command) const;
  // Writes command's new hot key into its record; a refusal when it could not.
  std::optional<platform::FormRefusal> WriteHotKey(int command);

  store::MacroFile& file_;
  const store::SharedIndex& index_;
  startup::SettingsRecord& settings_;
  activation::SecondWindow& second_window_;
  std::function<bool()> save_settings_;
  std::string settings_path_;
  int focus_command_;
  std::array<int, kSystemCommands> records_{};  // macro numbers, 0: missing
  std::array<int, kSystemCommands> found_{};    // the hot keys as the records hold them
  std::array<int, kSystemCommands> edited_{};   // the hot keys as the fields show them
  bool accepted_ = false;
  bool records_changed_ = false;
};

}  // namespace quillomat::management
