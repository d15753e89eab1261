/*
 * Maps script commands to the parameter records their dialogs fill and back, lists the commands
 * and the wizard's buttons, and keeps the editor's list of script lines with one optional
 * selection. TDoScripting builds its lines from the record's text when modifying. Add, insert,
 * edit, copy, delete and move each change script_, then call Select (which clamps the selection to
 * the lines present) and SetIndents, so that indentation always follows the current order. A
 * dialog's record becomes a line through CommandOfRecord and DisplayText, and a line's command is
 * read back from its text with IdentifyLine. OkButtonClick checks the trigword, then writes the
 * header and the script's stored text into the record.
 */
#include "management/script_editor.h"

#include <algorithm>

#include "platform/message_boxes.h"

namespace quillomat::management {

namespace {

using namespace language;

// An error refusal with no field to focus.
platform::FormRefusal Error(const char* text) { return {platform::kErrorTitle, text, ""}; }

// Commands by the kind or action a record carries, in the order of the records' codes.
constexpr int kRepeatCommands[] = {kCmdRepeatStart, kCmdRepeatPromptStart, kCmdRepeatEnd,
                                   kCmdRepeatCounter};
// Entry i (0-based) is the command of code i + 1, so a TSpeedRec of kind 2 means mouse speed;
// reordering a table changes what stored records mean.
constexpr int kSpeedCommands[] = {kCmdKeystrokeSpeed, kCmdMouseSpeed, kCmdMacroPlaybackSpeed};
constexpr int kLaunchCommands[] = {kCmdActivateWindow, kCmdLaunchProgram, kCmdLaunchAndActivate,
                                   kCmdActivateOrLaunch};
constexpr int kWindowCommands[] = {kCmdMaximizeWindow, kCmdMinimizeWindow, kCmdRestoreWindow,
                                   kCmdCloseWindow,    kCmdHideWindow,     kCmdShowWindow,
                                   kCmdShutDownProgram};
constexpr int kClipCommands[] = {kCmdClipboardStartCopy, kCmdClipboardEndCopy,
                                 kCmdClipboardFileCopy, kCmdClipboardCopy, kCmdClipboardPaste};
constexpr int kFileCommands[] = {kCmdChangeDirectory, kCmdCopyFile, kCmdRenameFile,
                                 kCmdDeleteFile};
constexpr int kKeyCommands[] = {kCmdControlKey, kCmdAltKey, kCmdShiftKey, kCmdWinKey};

// The entry for a 1-based code, or the fallback when it is out of range.
template <size_t N>
int ByCode(const int (&commands)[N], int code, int fallback) {
  // Code 0, a negative code or one past the end gives the fallback, which is the command the
  // dialog was opened for.
  return code >= 1 && code <= static_cast<int>(N) ? commands[code - 1] : fallback;
}

// Action 1 is a move, 2–5 left, 6–9 right and 10–13 middle button; any other action, 0 and 14
// included, is the wheel.
int MouseCommand(int action) {
  if (action == 1) return kCmdMouseMove;
  if (action >= 2 && action <= 5) return kCmdLeftMouseButton;
  if (action >= 6 && action <= 9) return kCmdRightMouseButton;
  if (action >= 10 && action <= 13) return kCmdMiddleMouseButton;
  return kCmdMouseWheel;
}

}  // namespace

int CommandOfRecord(int opened_for, const ScriptParams& params) {
  struct Visitor {
    int opened_for;
    int operator()(const TTextRec&) const { return kCmdText; }
    // Kind 1 is the date; any other kind is the time.
    int operator()(const TDateTimeRec& r) const { return r.kind == 1 ? kCmdDate : kCmdTime; }
    int operator()(const TDelayRec&) const { return kCmdDelay; }
    int operator()(const TPauseRec&) const { return kCmdPause; }
    int operator()(const TRepeatRec& r) const { return ByCode(kRepeatCommands, r.kind, opened_for); }
    int operator()(const TSpeedRec& r) const { return ByCode(kSpeedCommands, r.kind, opened_for); }
    int operator()(const TLaunchRec& r) const { return ByCode(kLaunchCommands, r.kind, opened_for); }
    int operator()(const TSoundRec& r) const {
      return r.kind == 1 ? kCmdSoundBeep : kCmdSoundWaveFile;
    }
    int operator()(const TStringRec&) const { return opened_for; }
    int operator()(const TSizePosRec& r) const {
      // Kind 2 is a reposition; any other kind is a resize.
      return r.kind == 2 ? kCmdRepositionWindow : kCmdResizeWindow;
    }
    int operator()(const TWindowRec& r) const {
      return ByCode(kWindowCommands, r.action, opened_for);
    }
    int operator()(const TMouseRec& r) const { return MouseCommand(r.action); }
    int operator()(const TClipRec& r) const { return ByCode(kClipCommands, r.kind, opened_for); }
    int operator()(const TFileOpRec& r) const { return ByCode(kFileCommands, r.kind, opened_for); }
    int operator()(const TKeyStateRec& r) const {
      // Two codes per key: codes 1 and 2 give code 1 (Control), 3 and 4 give 2 (Alt), and so on;
      // code 0 gives 0, which falls back.
      return ByCode(kKeyCommands, (r.code + 1) / 2, opened_for);
    }
  };
  return std::visit(Visitor{opened_for}, params);
}

ScriptParams NewLineRecord(int command) {
  // The 1-based position of command in the table; it is only used in cases where the command is in
  // that table.
  auto index_of = [command](const auto& commands) {
    return static_cast<int>(std::find(std::begin(commands), std::end(commands), command) -
                            std::begin(commands)) + 1;
  };
  switch (command) {
    case kCmdDate:
      return TDateTimeRec{};
    case kCmdTime:
      // Kind 0 is not 1, so CommandOfRecord maps this record back to kCmdTime.
      return TDateTimeRec{.kind = 0};
    case kCmdDelay:
      return TDelayRec{};
    case kCmdPause:
      return TPauseRec{.kind = 2};
    case kCmdRepeatStart:
    case kCmdRepeatEnd:
    case kCmdRepeatCounter:
    case kCmdRepeatPromptStart:
      // Round trip with CommandOfRecord: Repeat End is third in kRepeatCommands, so kind 3, which
      // maps back to kCmdRepeatEnd.
      return TRepeatRec{.kind = index_of(kRepeatCommands)};
    case kCmdKeystrokeSpeed:
    case kCmdMouseSpeed:
    case kCmdMacroPlaybackSpeed:
      return TSpeedRec{.kind = index_of(kSpeedCommands)};
    case kCmdActivateWindow:
    case kCmdLaunchProgram:
    case kCmdLaunchAndActivate:
    case kCmdActivateOrLaunch:
      return TLaunchRec{.kind = index_of(kLaunchCommands)};
    case kCmdSoundBeep:
      return TSoundRec{};
    case kCmdSoundWaveFile:
      // Kind 2 is not 1, so this maps back to the wave-file command.
      return TSoundRec{.kind = 2};
    case kCmdResizeWindow:
      return TSizePosRec{};
    case kCmdRepositionWindow:
      return TSizePosRec{.kind = 2};
    case kCmdMouseMove:
      return TMouseRec{.window_relative = false};
    case kCmdLeftMouseButton:
      // Actions 2, 6 and 10 each open their button's range in MouseCommand; 14 lies past every
      // range and so is the wheel.
      return TMouseRec{.action = 2};
    case kCmdRightMouseButton:
      return TMouseRec{.action = 6};
    case kCmdMiddleMouseButton:
      return TMouseRec{.action = 10};
    case kCmdMouseWheel:
      return TMouseRec{.wheel_clicks = 1, .action = 14};
    case kCmdClipboardStartCopy:
    case kCmdClipboardEndCopy:
    case kCmdClipboardFileCopy:
    case kCmdClipboardCopy:
    case kCmdClipboardPaste:
      return TClipRec{.kind = index_of(kClipCommands)};
    case kCmdChangeDirectory:
    case kCmdCopyFile:
    case kCmdRenameFile:
    case kCmdDeleteFile:
      return TFileOpRec{.kind = index_of(kFileCommands)};
    case kCmdControlKey:
    case kCmdAltKey:
    case kCmdShiftKey:
    case kCmdWinKey:
      // Odd codes 1, 3, 5 and 7 for Control, Alt, Shift and Win; (code + 1) / 2 gives the position
      // back.
      return TKeyStateRec{.code = 2 * index_of(kKeyCommands) - 1};
    case kCmdLoadNewMacroFile:
    case kCmdLoadTextFile:
    case kCmdRemark:
    case kCmdWebSite:
    case kCmdWebFtp:
      // String records keep the command they were opened for in CommandOfRecord, so one empty
      // record serves all five.
      return TStringRec{};
    default:
      break;
  }
  // Window commands are found in their table after the switch rather than listed as cases.
  if (std::find(std::begin(kWindowCommands), std::end(kWindowCommands), command) !=
      std::end(kWindowCommands)) {
    return TWindowRec{.action = index_of(kWindowCommands)};
  }
  // Any other command, text and unknown numbers included, starts as a text record.
  return TTextRec{};
}

// A button's command decides which dialog opens and what it starts with: the Maximize/Minimize
// button starts on Minimize.
const std::array<WizardButton, 16> kWizardButtons{{
    {"&Enter Text, Symbols, Keystrokes", kCmdText},
    {"Mouse Clic&ks, Movements, Wheel", kCmdMouseMove},
    {"&Activate / Launch Programs", kCmdActivateOrLaunch},
    {"Launch a &Web Site", kCmdWebSite},
    {"Insert &Date (current, past or future)", kCmdDate},
    {"Insert &Time", kCmdTime},
    {"Macro &Pause", kCmdPause},
    {"E&nter a Comment or Remark", kCmdRemark},
    {"&Set Keyboard or Mouse Speed", kCmdKeystrokeSpeed},
    {"&Insert a Delay", kCmdDelay},
    {"Set a Window Si&ze or Position", kCmdResizeWindow},
    {"&Maximize, Minimize, etc Windows", kCmdMinimizeWindow},
    {"&Clipboard Functions (copy, paste)", kCmdClipboardFileCopy},
    {"Pla&y a Sound", kCmdSoundWaveFile},
    {"Delete, Copy, Rename &Files, etc", kCmdChangeDirectory},
    {"Repeat &Loop", kCmdRepeatStart},
}};

std::vector<std::pair<std::string, int>> CommandList() {
  std::vector<std::pair<std::string, int>> list;
  // Commands run 1..kScriptCommands; sorting the pairs orders them by name, then by number where
  // names are equal.
  for (int command = 1; command <= kScriptCommands; ++command) {
    list.emplace_back(std::string(CommandName(command)), command);
  }
  std::sort(list.begin(), list.end());
  return list;
}

TDoScripting::TDoScripting(store::MacroRecord& record, EditorKind kind, bool modify,
                           bool global_not_allowed, std::string icons_dir)
    : record_(record),
      header_(record, kind, modify, global_not_allowed, std::move(icons_dir)) {
  // A new macro starts with an empty script.
  if (modify) script_ = BuildTheScript(record.Text());
  SetIndents(script_);
}

void TDoScripting::Select(std::optional<size_t> line) {
  // On an empty script nothing can be selected; a line past the end becomes the last one (5 lines,
  // Select(9) gives 4).
  if (script_.empty()) {
    selected_.reset();
  } else if (line) {
    selected_ = std::min(*line, script_.size() - 1);
  } else {
    selected_.reset();
  }
}

ScriptButtons TDoScripting::EnableDisable() const {
  if (!selected_) return {};
  // Up unless first, down unless last; copy, edit and delete whenever a line is selected; with no
  // selection every button is off.
  return {*selected_ > 0, *selected_ + 1 < script_.size(), true, true, true};
}

std::optional<platform::FormRefusal> TDoScripting::CheckCommandChosen(
    std::optional<int> command) {
  if (!command) return Error(kNoCommandSelected);
  return std::nullopt;
}

void TDoScripting::Insert(size_t at, const LineOutcome& outcome) {
  // The display text comes from the outcome's command, which may differ from the one the dialog
  // was opened for.
  ScriptLine line{DisplayText(outcome.command, outcome.params, LineOrigin::kDialog),
                  outcome.params, ""};
  // A position past the end appends.
  script_.insert(script_.begin() + static_cast<std::ptrdiff_t>(std::min(at, script_.size())),
                 std::move(line));
}

void TDoScripting::AddALine(InsertionMode mode, const std::optional<LineOutcome>& outcome) {
  const size_t target = selected_.value_or(0);
  switch (mode) {
    case InsertionMode::kAddAtEnd:
      if (outcome) Insert(script_.size(), *outcome);
      // The last line is selected even when the dialog was cancelled.
      Select(script_.empty() ? std::nullopt : std::optional<size_t>(script_.size() - 1));
      break;
    case InsertionMode::kInsertBefore:
      if (outcome) Insert(target, *outcome);
      Select(target);
      break;
    case InsertionMode::kInsertAfter:
      if (outcome) Insert(script_.empty() ? 0 : target + 1, *outcome);
      Select(script_.size() == 1 ? 0 : target + 1);
      break;
  }
  // Each change ends here because indentation follows the order of the lines.
  SetIndents(script_);
}

std::optional<platform::FormRefusal> TDoScripting::CheckLineSelected() const {
  if (!selected_) return Error(kNoItemSelected);
  return std::nullopt;
}

// Read back from the line's displayed text, not its record; callers must first pass
// CheckLineSelected.
int TDoScripting::SelectedCommand() const { return IdentifyLine(script_.at(*selected_).text); }

const ScriptParams& TDoScripting::SelectedParams() const { return script_.at(*selected_).params; }

void TDoScripting::DoEditClick(const std::optional<LineOutcome>& outcome) {
  if (!selected_) return;
  const size_t index = *selected_;
  if (outcome) {
    // Erase then insert at the same index, so the edited line may become a different command in
    // place.
    script_.erase(script_.begin() + static_cast<std::ptrdiff_t>(index));
    Insert(index, *outcome);
  }
  // After a cancel the same line stays selected.
  Select(index);
  SetIndents(script_);
}

std::optional<platform::FormRefusal> TDoScripting::DoCopyClick() {
  if (!selected_) return Error(kNoScriptLineSelected);
  const size_t index = *selected_;
  // Copied by value before inserting, since inserting can move the vector's elements; the original
  // moves to index + 1, which is then selected.
  const ScriptLine copy = script_[index];
  script_.insert(script_.begin() + static_cast<std::ptrdiff_t>(index), copy);
  Select(index + 1);
  SetIndents(script_);
  return std::nullopt;
}

std::optional<platform::FormRefusal> TDoScripting::DoDeleteClick() {
  if (!selected_) return Error(kNoScriptLineSelected);
  const size_t index = *selected_;
  script_.erase(script_.begin() + static_cast<std::ptrdiff_t>(index));
  Select(script_.empty() ? std::nullopt : std::optional<size_t>(index));
  SetIndents(script_);
  return std::nullopt;
}

void TDoScripting::DoUpClick() {
  if (!selected_ || *selected_ == 0) return;
  // The selection follows the moved line.
  std::swap(script_[*selected_], script_[*selected_ - 1]);
  Select(*selected_ - 1);
  SetIndents(script_);
}

void TDoScripting::DoDownClick() {
  if (!selected_ || *selected_ + 1 >= script_.size()) return;
  std::swap(script_[*selected_], script_[*selected_ + 1]);
  Select(*selected_ + 1);
  SetIndents(script_);
}

std::optional<platform::FormRefusal> TDoScripting::OkButtonClick(const HeaderControls& controls) {
  // A trigword refusal comes before any write, so record and header stay unchanged.
  if (auto refusal = header_.CheckTrigword(controls.trigword)) return refusal;
  const StoredScript stored = ScriptToStoredText(script_);
  header_.Store(controls);
  record_.SetText(stored.text);
  // The header is stored before the text, and both before saved_ is set.
  truncated_ = stored.truncated;
  saved_ = true;
  return std::nullopt;
}

}  // namespace quillomat::management
