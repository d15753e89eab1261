/*
 * Edits the hot keys of the file's system macros, those of system scope whose scope name starts
 * with a digit from '1' to '4'. Per command, records_ holds the macro's index position (0 when
 * absent), found_ the key it had when the form opened and edited_ the key chosen now. A focused
 * field holds the second window, so each key pressed goes through HotKeyPressed, which refuses
 * keys already used by global, popup-menu or system macros. OkButtonClick refuses duplicates,
 * writes only changed keys back to the file, then stores the menu choice and saves the settings.
 * The hold is released on OK and by the destructor.
 */
#include "management/system_keys.h"

#include "platform/message_boxes.h"
#include "store/hotkey_catalogue.h"
#include "store/macro_record.h"

namespace quillomat::management {

using platform::FormRefusal;

std::string HotKeyInUseText(int hot_key) {
  return "The hot key \"" + store::HotKeyName(hot_key) +
         "\" is already in use by a macro.  If you wish to use this hot key combination, you "
         "will first need to either remove or move the macro which is assigned to it.";
}

TSystemKeys::TSystemKeys(store::MacroFile& file, const store::SharedIndex& index,
                         startup::SettingsRecord& settings, activation::SecondWindow& second_window,
                         std::function<bool()> save_settings, std::string settings_path,
                         int focus_command)
    : file_(file),
      index_(index),
      settings_(settings),
      second_window_(second_window),
      save_settings_(std::move(save_settings)),
      settings_path_(std::move(settings_path)),
      focus_command_(focus_command) {}

// Releases any held capture, so no key reaches a dialog that no longer exists.
TSystemKeys::~TSystemKeys() { FieldLeft(); }

int TSystemKeys::CommandOf(const std::string& scope_name) {
  // "2…" gives 1; an empty name or any other first character gives -1, which matches no command.
  if (scope_name.empty() || scope_name[0] < '1' || scope_name[0] > '4') return -1;
  return scope_name[0] - '1';
}

int TSystemKeys::Locate(int command) const {
  // Positions are 1-based and the first match wins; 0 means the command has no macro.
  for (int n = 1; n <= index_.Count(); ++n) {
    if (index_.Scope(n) == store::kScopeSystem && CommandOf(index_.ScopeName(n)) == command) {
      return n;
    }
  }
  return 0;
}

SystemKeysForm TSystemKeys::FormShow() {
  SystemKeysForm form;
  for (int c = 0; c < kSystemCommands; ++c) {
    records_[c] = Locate(c);
    // found_ and edited_ start equal, -1 when absent; OK writes only commands whose two values
    // differ.
    found_[c] = edited_[c] = records_[c] > 0 ? index_.Activation(records_[c]) : -1;
    form.present[c] = records_[c] > 0;
    form.names[c] = Name(c);
  }
  // The file may hold any number; the dialog offers three.
  form.menu_choice =
      settings_.system_menu >= 1 && settings_.system_menu <= 3 ? settings_.system_menu : 1;
  // A focus command outside the range focuses the first field.
  const int focus = focus_command_ >= 0 && focus_command_ < kSystemCommands ? focus_command_ : 0;
  form.focus = kSystemKeyFields[focus];
  return form;
}

std::string TSystemKeys::Name(int command) const {
  // -1 (no macro) gives an empty name.
  if (command < 0 || command >= kSystemCommands || edited_[command] < 0) return {};
  return store::HotKeyName(edited_[command]);
}

void TSystemKeys::FieldFocused(
    int command, std::function<void(int, const std::optional<FormRefusal>&)> arrived) {
  // The callback captures this, so the hold must end before the dialog does; FieldLeft and the
  // destructor release it.
  second_window_.Hold([this, command, arrived = std::move(arrived)](int hot_key) {
    const std::optional<FormRefusal> refusal = HotKeyPressed(command, hot_key);
    if (arrived) arrived(command, refusal);
  });
}

void TSystemKeys::FieldLeft() {
  if (second_window_.held()) second_window_.Release();
}

std::optional<FormRefusal> TSystemKeys::HotKeyPressed(int command, int hot_key) {
  // Presses for commands with no macro, or keys outside the catalogue, are ignored without a
  // refusal.
  if (command < 0 || command >= kSystemCommands || records_[command] == 0 || hot_key < 0 ||
      hot_key >= store::kCatalogueSize) {
    return std::nullopt;
  }
  // Any macro of a global, popup-menu or system scope using the key refuses it, the system macros
  // among them.
  for (int n = 1; n <= index_.Count(); ++n) {
    const uint16_t scope = index_.Scope(n);
    if (index_.Activation(n) == hot_key &&
        (scope == store::kScopeGlobal || scope == store::kScopePopupMenu ||
         scope == store::kScopeSystem)) {
      return FormRefusal{platform::kErrorTitle, HotKeyInUseText(hot_key),
                         kSystemKeyFields[command]};
    }
  }
  // Only an accepted key is kept; a refused one leaves the earlier choice.
  edited_[command] = hot_key;
  return std::nullopt;
}

std::optional<FormRefusal> TSystemKeys::WriteHotKey(int command) {
  const std::string field = kSystemKeyFields[command];
  // The file may have been changed by another program since the dialog opened: read again,
  // the macro is looked for where it stands now.
  store::MacroRecord record;
  int n = records_[command];
  if (!file_.ReadMacro(n, record)) {
    file_.ReloadIfChangedOutside();
    n = Locate(command);
    // The refusal names the macro by its system name and focuses its field.
    if (n == 0 || !file_.ReadMacro(n, record)) {
      return FormRefusal{platform::kErrorTitle,
                         "The hot key of \"" + store::SystemMacroName(char('1' + command)) +
                             "\" could not be saved: its macro could not be read from the file.",
                         field};
    }
  }
  // Only the activation is changed; the rest of the record is written back as read.
  record.activation.Set(static_cast<uint16_t>(edited_[command]));
  // The result is the position the macro now stands at, or 0 when the write failed.
  const int at = file_.WriteMacro(n, record);
  // The file has told the user why it could not write.
  if (at == 0) return FormRefusal{platform::kErrorTitle, "", field};
  records_[command] = at;
  // A later refusal and a second OK will not write this command again.
  found_[command] = edited_[command];
  records_changed_ = true;
  return std::nullopt;
}

std::optional<FormRefusal> TSystemKeys::OkButtonClick(int menu_choice) {
  // Each pair of present macros is compared once; with commands 0 and 2 equal, field 2 gets the
  // focus.
  for (int b = 1; b < kSystemCommands; ++b) {
    for (int a = 0; a < b; ++a) {
      if (records_[a] > 0 && records_[b] > 0 && edited_[a] == edited_[b]) {
        return FormRefusal{platform::kErrorTitle, kSameSystemHotKey, kSystemKeyFields[b]};
      }
    }
  }
  // Writing stops at the first refusal; keys written before it stay in the file.
  for (int c = 0; c < kSystemCommands; ++c) {
    if (records_[c] == 0 || edited_[c] == found_[c]) continue;
    if (auto refusal = WriteHotKey(c)) return refusal;
  }
  // A choice outside 1..3 is stored as 1.
  settings_.system_menu = menu_choice >= 1 && menu_choice <= 3 ? menu_choice : 1;
  // With no save function the settings are only changed in memory.
  if (save_settings_ && !save_settings_()) {
    const std::string where = settings_path_.empty() ? "" : " to " + settings_path_;
    return FormRefusal{platform::kErrorTitle, "The settings could not be saved" + where + ".",
                       kSystemMenuFields[settings_.system_menu - 1]};
  }
  // The capture ends before the dialog is accepted.
  FieldLeft();
  accepted_ = true;
  return std::nullopt;
}

}  // namespace quillomat::management
