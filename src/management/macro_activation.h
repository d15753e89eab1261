#pragma once

// "Add Macro" (TAddNewHotKey) and "Copy Hot Key" / "Move Hot Key" (TCopyOrMove) apart from
// their widgets, and what removing a macro does to the popup menus that list it. Texts are
// cp1252.

#include <optional>
#include <string>
#include <vector>

#include "activation/hot_key_lines.h"
#include "management/direct_editors.h"
#include "platform/forms.h"
#include "platform/local_time.h"
#include "store/macro_record.h"
#include "store/shared_index.h"

namespace quillomat::management {

using activation::HotKeyLine;

inline constexpr char kMaxMacrosReached[] =
    "Maximum number of hot keys has been reached.  Add not allowed.";
inline constexpr char kNoTrigwordWasEntered[] = "No Trigword name was entered.";
inline constexpr char kOnlySystemMacros[] =
    "No macros have been defined yet.  A popup menu is created with existing macros.";
inline constexpr char kMenuHotKeyTaken[] =
    "Selected Hot Key is already either a GLOBAL or Popup Menu Hot Key.  Hot Key cannot be "
    "added.";
inline constexpr char kDeleteTitle[] = "Delete";

// --- "Add Macro" ------------------------------------------------------------------------------

enum class AddKind { kHotKeys, kTrigwords, kTimed, kPopupMenu };
enum class AddButton { kScripting, kDirect, kCapture };

struct AddControls {
  AddKind kind = AddKind::kHotKeys;
  int hot_key = -1;  // the selected catalogue index, -1 for none
  std::string trigword;

  bool operator==(const AddControls&) const = default;
};

// What the dialog shows for a kind: its client height, the parts below the buttons, the
// second button's caption and which buttons can be used.
struct AddLayout {
  int client_height = 0;
  bool hot_key_part = false;  // prompt, hot-key field, "Select Hot Key" and the list
  bool trigword_part = false;
  std::string direct_caption;  // keeps its mnemonic, as the dialog opened with it
  bool capture_enabled = false;
  bool scripting_enabled = false;

  bool operator==(const AddLayout&) const = default;
};
AddLayout AddLayoutFor(AddKind kind);

// The editor that a button hands the new macro to, and what it is opened with.
enum class AddEditor { kNone, kDirect, kScript, kCapture, kMenuBuilder };
struct AddRequest {
  AddEditor editor = AddEditor::kNone;  // kNone: "&Abort", or closed without a button
  EditorKind kind = EditorKind::kHotKey;
  std::string heading;
  // The hot key already belongs to a GLOBAL, Popup Menu or SYSTEM macro: the editor refuses
  // GLOBAL scope.
  bool also_global = false;

  bool operator==(const AddRequest&) const = default;
};

class TAddNewHotKey {
 public:
  static constexpr char kCaption[] = "Add Macro";
  static constexpr size_t kMaxTrigword = 10;

  // record: the main window's working copy, which the buttons fill with the activation (and
  // Trigword); new_number: the number the macro will get.
  TAddNewHotKey(const store::SharedIndex& index, store::MacroRecord& record,
                activation::SecondWindow& second_window, int new_number);

  AddControls FormShow() const { return {}; }
  std::vector<HotKeyLine> Lines() const { return activation::HotKeyLines(index_); }
  void HotKeyFieldFocused(std::function<void(int index)> show) { field_.Focused(std::move(show)); }
  void HotKeyFieldLeft() { field_.Left(); }

  // The question the view asks before the button goes on (a hot key the desktop may keep for
  // itself, a plain mouse button) when no earlier check refuses; its answer goes to
  // ButtonClick.
  std::optional<platform::FormQuestion> Question(AddButton button, const AddControls& c) const;
  // The checks in order; a refusal without text is the question answered No. On success the
  // working copy holds the activation, request() names the editor, and the dialog closes.
  std::optional<platform::FormRefusal> ButtonClick(AddButton button, const AddControls& c,
                                                   bool question_accepted = false);
  const AddRequest& request() const { return request_; }
  int new_number() const { return new_number_; }

 private:
  std::optional<platform::FormRefusal> RefusalBeforeQuestion(AddButton button,
                                                             const AddControls& c) const;

  const store::SharedIndex& index_;
  store::MacroRecord& record_;
  activation::HotKeyField field_;
  int new_number_;
  std::vector<bool> held_globally_;  // by GLOBAL, Popup Menu and SYSTEM macros
  bool only_system_ = true;          // no macro other than the system macros exists
  AddRequest request_;
};

// --- "Copy Hot Key" / "Move Hot Key" ----------------------------------------------------------

enum class CopyTarget { kHotKey, kTrigword, kTimed };

struct CopyOrMoveControls {
  CopyTarget target = CopyTarget::kHotKey;
  int hot_key = -1;
  std::string trigword;

  bool operator==(const CopyOrMoveControls&) const = default;
};

struct CopyOrMoveLayout {
  int client_height = 0;
  int buttons_top = 0;
  bool hot_key_part = false;
  bool trigword_part = false;

  bool operator==(const CopyOrMoveLayout&) const = default;
};
CopyOrMoveLayout CopyOrMoveLayoutFor(CopyTarget target);

// "COPY Timed Macro TO", "MOVE " + Trigword + " TO", "COPY " + hot key + " TO".
std::string CopyOrMoveHeading(bool copy, const store::MacroRecord& record);

class TCopyOrMove {
 public:
  static constexpr char kCopyCaption[] = "Copy Hot Key";
  static constexpr char kMoveCaption[] = "Move Hot Key";
  static constexpr char kHotKeyNote[] = "(Press the Hot Key)";
  static constexpr size_t kMaxTrigword = 10;

  // record: the working copy of the macro being copied or renamed; today: for the default
  // schedule of a macro that becomes timed.
  TCopyOrMove(const store::SharedIndex& index, store::MacroRecord& record,
              activation::SecondWindow& second_window, bool copy, std::string heading,
              platform::LocalTime today);

  std::string Caption() const { return copy_ ? kCopyCaption : kMoveCaption; }
  const char* HelpKeyword() const { return copy_ ? "Copy Macro" : "Move Macro"; }
  const std::string& heading() const { return heading_; }
  CopyOrMoveControls FormShow() const { return {}; }
  std::vector<HotKeyLine> Lines() const { return activation::HotKeyLines(index_); }
  void HotKeyFieldFocused(std::function<void(int index)> show) { field_.Focused(std::move(show)); }
  void HotKeyFieldLeft() { field_.Left(); }

  std::optional<platform::FormQuestion> OkQuestion(const CopyOrMoveControls& c) const;
  // "&Ok": the checks in order; on success the working copy holds the new activation (and
  // Trigword, or the default schedule), done() is true and the dialog closes.
  std::optional<platform::FormRefusal> OkButtonClick(const CopyOrMoveControls& c,
                                                     bool question_accepted = false);
  bool done() const { return done_; }
  // "&Timed Macro" was chosen: the schedule dialog follows (whatever its outcome, the macro
  // is timed).
  bool schedule_wanted() const { return schedule_wanted_; }

 private:
  std::optional<platform::FormRefusal> RefusalBeforeQuestion(const CopyOrMoveControls& c) const;

  const store::SharedIndex& index_;
  store::MacroRecord& record_;
  activation::HotKeyField field_;
  bool copy_;
  std::string heading_;
  platform::LocalTime today_;
  std::vector<bool> held_globally_;  // by GLOBAL and Popup Menu macros
  bool done_ = false;
  bool schedule_wanted_ = false;
};

// --- Removal ----------------------------------------------------------------------------------

// "Timed Macro", the Trigword or the hot key's name.
std::string RemovalName(const store::MacroRecord& record);
std::string RemoveQuestion(const store::MacroRecord& record);
std::string RemoveFromMenuQuestion(const store::MacroRecord& record);
bool MenuLists(const store::MacroRecord& menu, int n);
// Macro n leaves the menu's items and the numbers above it drop by one, so that every item
// still names its macro once the records behind n have moved down. True when it changed.
bool RemoveMenuItem(store::MacroRecord& menu, int n);

}  // namespace quillomat::management
