#pragma once

// "Modify Hot Key" and "Enter Keystrokes": macro text typed directly, with buttons that put
// tokens in at the caret. The logic of both, apart from their widgets.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms.h"
#include "store/macro_record.h"

namespace quillomat::management {

// A button (or menu item) that puts a fixed token in.
struct TokenButton {
  const char* caption;
  const char* menu_caption;
  const char* token;
};

// "S&hift" .. "&Right Arrow", then F1 .. F12.
extern const std::array<TokenButton, 30> kKeyButtons;

struct MiscEntry {
  const char* name;
  const char* token;
};
// The "Miscellaneous" list.
extern const std::array<MiscEntry, 38> kMiscellaneous;

// The text box and its caret (a character offset).
struct EditText {
  std::string text;  // cp1252
  size_t caret = 0;
};

// A line break is CR LF in macro text and one "\n" in the text box.
std::string MacroToBox(std::string_view macro_text);
std::string BoxToMacro(std::string_view box_text);

// The command buttons and the "&Actions" items (FILE COMMANDS has no item): each opens a
// command's dialog for a new command and puts in the token it gives. The command numbers are
// the script editor's; 0 is "Insert Symbol".
struct ActionButton {
  const char* caption;
  const char* menu_caption;
  int command;
};
extern const std::array<ActionButton, 20> kActionButtons;
inline constexpr int kInsertSymbol = 0;

// Puts the token at the caret (a selection stays), with the caret after it; refused, changing
// nothing, when the text would grow past 5000 characters.
std::optional<platform::FormRefusal> InsertToken(EditText& edit, std::string_view token);

// What "&Update" keeps of the text box: tabs written as "<TAB>", at most 5000 characters;
// truncated says whether the size message is due (5000 characters or more).
struct StoredText {
  std::string text;
  bool truncated = false;
};
StoredText StoreText(const std::string& text);

enum class EditorKind { kHotKey = 1, kTimed = 2, kTrigword = 3 };
enum class ScopeChoice { kGlobal = 1, kWindow = 2, kProgram = 3 };

// The header both macro editors share: nickname, scope with the window or program it names,
// icon and Trigword. The scope's name, its "on top only" flag and the icon are kept here between
// the editor's own choices ("Select", the icon button) and stored only when the editor saves.
struct HeaderControls {
  std::string nickname;
  ScopeChoice scope = ScopeChoice::kGlobal;
  std::string trigword;

  bool operator==(const HeaderControls&) const = default;
};

class MacroHeader {
 public:
  static constexpr int kMaxNickname = 50;
  static constexpr int kMaxTrigword = 10;
  static constexpr int kMaxScopeName = 30;
  static constexpr int kMaxIconName = 12;

  // record: the working record (for a new macro, its schedule is already the default one).
  // also_global: another macro has the same activation with a global scope, so this one may not.
  // icons_dir: the Icons folder of the program's folder.
  MacroHeader(store::MacroRecord& record, EditorKind kind, bool modify, bool also_global,
              std::string icons_dir);

  EditorKind kind() const { return kind_; }
  bool global_enabled() const { return !also_global_; }
  const HeaderControls& shown() const { return shown_; }
  // "Modify Hot Key  (GLOBAL)", "...  (Window Title: NAME)", "...  (Program: NAME)".
  std::string Caption(const std::string& title, ScopeChoice scope) const;

  const std::string& scope_name() const { return scope_name_; }
  bool top_most() const { return top_most_; }
  // What "Select" brought back from the window/program chooser.
  void SetScope(const std::string& name, bool top_most);

  // The icon: "MAIN" for the program's own icon, else a file name in the Icons folder.
  const std::string& icon_name() const { return icon_name_; }
  std::string IconFile() const;
  // The icon button's file dialog chose path: copied into the Icons folder (never over a file
  // there) and kept under a name of at most 12 characters.
  std::optional<platform::FormRefusal> ChooseIcon(const std::string& path);
  // The right-click's "Reset icon to program default?" answered Yes.
  void ResetIcon() { icon_name_ = "MAIN"; }

  // The Trigword field's checks (Trigword macros only); the field is "trigword".
  std::optional<platform::FormRefusal> CheckTrigword(const std::string& trigword) const;
  // Stores the nickname, icon, scope (with its name and flag) and Trigword into the record.
  void Store(const HeaderControls& controls);

 private:
  store::MacroRecord& record_;
  EditorKind kind_;
  bool also_global_;
  std::string icons_dir_;
  HeaderControls shown_;
  std::string scope_name_;
  bool top_most_ = true;
  std::string icon_name_ = "MAIN";
};

struct ModHotKeysControls {
  HeaderControls header;
  std::string text;

  bool operator==(const ModHotKeysControls&) const = default;
};

// "Modify Hot Key": a hot-key, timed or Trigword macro, edited in place in the main window's
// working record.
class TModHotKeys {
 public:
  static constexpr char kTitle[] = "Modify Hot Key";
  static constexpr char kHelpKeyword[] = "Modify Hot Key";

  TModHotKeys(store::MacroRecord& record, EditorKind kind, bool modify, bool also_global,
              std::string icons_dir)
      : record_(record), header_(record, kind, modify, also_global, std::move(icons_dir)) {
    shown_ = {header_.shown(), modify ? record.Text() : std::string()};
  }

  MacroHeader& header() { return header_; }
  const MacroHeader& header() const { return header_; }
  ModHotKeysControls FormShow() const { return shown_; }
  std::string Caption(ScopeChoice scope) const { return header_.Caption(kTitle, scope); }

  // "&Update": the Trigword checks, then the record's header fields and text.
  std::optional<platform::FormRefusal> UpdateButtonClick(const ModHotKeysControls& controls);
  bool saved() const { return saved_; }
  // The text had 5000 characters or more: the view shows kMacroTooLong after saving.
  bool truncated() const { return truncated_; }

 private:
  store::MacroRecord& record_;
  MacroHeader header_;
  ModHotKeysControls shown_;
  bool saved_ = false;
  bool truncated_ = false;
};

// "Enter Keystrokes": one piece of text of the script editor.
class TModText {
 public:
  static constexpr char kCaption[] = "Enter Keystrokes";
  static constexpr char kHelpKeyword[] = "Text Insertion";

  explicit TModText(std::string text) : text_(std::move(text)) {}
  const std::string& FormShow() const { return text_; }
  void UpdateButtonClick(const std::string& text);
  bool saved() const { return saved_; }
  bool truncated() const { return truncated_; }
  const std::string& result() const { return result_; }

 private:
  std::string text_;
  std::string result_;
  bool saved_ = false;
  bool truncated_ = false;
};

inline constexpr char kTextTooLong[] = "Text exceeds maximum length.  Text not added.";
inline constexpr char kMacroTooLong[] =
    "The size of the macro exceeds the 5000 character limit.  The macro will be truncated to "
    "5000 characters.";
inline constexpr char kNoTrigwordEntered[] = "No Trigword name was entered.";
inline constexpr char kInvalidIconType[] = "Invalid file type selected.";
inline constexpr char kIconExists[] =
    "The selected icon could not be opened.  An icon of this name already exists in the "
    "default icon folder.  It will be opened instead.";
inline constexpr char kIconNotOpened[] = "Icon could not be opened.";
inline constexpr char kResetIcon[] = "Reset icon to program default?";

}  // namespace quillomat::management
