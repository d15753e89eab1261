#pragma once

// "Macro Scripting Editor": a macro built or changed as a script of commands, one per line.
// The lines' own rules (reading macro text, display texts, indentation, writing tokens) are in
// language/script_view.h; this is the editor's state and operations apart from its widgets.
// The command dialogs are opened by the view; their outcome comes back here.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language/script_view.h"
#include "management/direct_editors.h"
#include "platform/forms.h"
#include "store/macro_record.h"

namespace quillomat::management {

// Where "&Add" (and the wizard), "I&nsert" and "&Insert" put a new line.
enum class InsertionMode { kAddAtEnd = 1, kInsertBefore = 2, kInsertAfter = 3 };

// A command dialog's outcome for a line: the command the new line belongs to (the dialog's
// choice may differ from the command it was opened for) and the record of its values.
struct LineOutcome {
  int command = 0;
  language::ScriptParams params;
};

// The command a dialog's result belongs to: the record's kind or action decides; a plain string
// record (macro file, text file, remark, web address) keeps the command it was opened for.
int CommandOfRecord(int opened_for, const language::ScriptParams& params);
// The record a new line of the command starts from, so that its dialog shows that command's
// choice ("Repeat End" opens the repeat dialog with "&End Repeat" chosen).
language::ScriptParams NewLineRecord(int command);

// The command list: commands 1..50 sorted by name, each with its number.
std::vector<std::pair<std::string, int>> CommandList();

// "Scripting Wizard": the buttons' labels (with their Alt letters) and the command each adds.
struct WizardButton {
  const char* label;
  int command;
};
extern const std::array<WizardButton, 16> kWizardButtons;
inline constexpr char kWizardTitle[] = "Scripting Wizard";
inline constexpr char kWizardHeading[] = "What would you like to do?";
inline constexpr char kWizardHelpKeyword[] = "Command Wizard";
inline constexpr char kWizardContinue[] = "Macro object successfully added.  Continue with wizard?";
inline constexpr char kWizardContinueTitle[] = "Added";

struct ScriptButtons {
  bool up = false, down = false, copy = false, edit = false, remove = false;
  bool operator==(const ScriptButtons&) const = default;
};

class TDoScripting {
 public:
  static constexpr char kTitle[] = "Macro Scripting Editor";
  static constexpr char kHelpKeyword[] = "Scripting Editor";

  // global_not_allowed: another macro already has this activation with a global, popup-menu or
  // system scope. An existing macro's script is built from its text.
  TDoScripting(store::MacroRecord& record, EditorKind kind, bool modify, bool global_not_allowed,
               std::string icons_dir);

  MacroHeader& header() { return header_; }
  const MacroHeader& header() const { return header_; }
  std::string Caption(ScopeChoice scope) const { return header_.Caption(kTitle, scope); }

  const std::vector<language::ScriptLine>& script() const { return script_; }
  // The selected line, nothing when none is.
  std::optional<size_t> selected() const { return selected_; }
  void Select(std::optional<size_t> line);
  ScriptButtons EnableDisable() const;

  // "&Add", "I&nsert", "&Insert": refused when no command is chosen in the command list.
  static std::optional<platform::FormRefusal> CheckCommandChosen(std::optional<int> command);
  // The outcome of the new line's dialog (nothing when it was cancelled): the line goes in by
  // the mode, and the selection moves as the mode says either way.
  void AddALine(InsertionMode mode, const std::optional<LineOutcome>& outcome);

  // "&Edit" and a double-click on a line: refused when none is selected; else the command of
  // the selected line, whose dialog is preset from its record.
  std::optional<platform::FormRefusal> CheckLineSelected() const;
  int SelectedCommand() const;
  const language::ScriptParams& SelectedParams() const;
  // The changed line's dialog outcome (nothing when cancelled).
  void DoEditClick(const std::optional<LineOutcome>& outcome);

  std::optional<platform::FormRefusal> DoCopyClick();
  std::optional<platform::FormRefusal> DoDeleteClick();
  void DoUpClick();
  void DoDownClick();

  // "&Ok": the Trigword checks, then the script's macro text and the header into the record.
  std::optional<platform::FormRefusal> OkButtonClick(const HeaderControls& controls);
  bool saved() const { return saved_; }
  // The macro text was longer than 5000 characters: the view shows kMacroTooLong.
  bool truncated() const { return truncated_; }

 private:
  void Insert(size_t at, const LineOutcome& outcome);

  store::MacroRecord& record_;
  MacroHeader header_;
  std::vector<language::ScriptLine> script_;
  std::optional<size_t> selected_;
  bool saved_ = false;
  bool truncated_ = false;
};

inline constexpr char kNoCommandSelected[] = "No command selected.  Please select one.";
inline constexpr char kNoItemSelected[] = "No Item Selected.";
inline constexpr char kNoScriptLineSelected[] = "No script line selected.  Please select one.";

}  // namespace quillomat::management
