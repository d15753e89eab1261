/*
 * Holds the Set Title / Set Program dialog's logic, with every caption and label picked by mode.
 * FillList builds the list the view shows, and the same list is passed back to OkQuestion and
 * OkButtonClick so that a highlighted index points at the same entry. On Ok the view first calls
 * OkQuestion; if it gets a question, it asks the user and passes the answer to OkButtonClick as
 * use_highlighted.
 */
#include "management/window_chooser.h"

#include <algorithm>

#include "platform/message_boxes.h"

namespace quillomat::management {

namespace {

// A name made only of blanks counts as empty.
bool Blank(const std::string& text) { return platform::Trimmed(text).empty(); }

}  // namespace

const char* TDoSpecWind::Caption() const {
  return mode_ == Mode::kWindow ? "Set Title" : "Set Program";
}

const char* TDoSpecWind::HelpKeyword() const {
  return mode_ == Mode::kWindow ? "Set Window Title" : "Set Program Name";
}

const char* TDoSpecWind::NameLabel() const {
  return mode_ == Mode::kWindow ? "Window Title (may be partial title)"
                                : "Program Name (may be partial name)";
}

const char* TDoSpecWind::OnTopChoice() const {
  return mode_ == Mode::kWindow ? "Run Macro If Window On Top" : "Run Macro If Program On Top";
}

const char* TDoSpecWind::RunningChoice() const {
  return mode_ == Mode::kWindow ? "Run Macro If Window Running" : "Run Macro If Program Running";
}

const char* TDoSpecWind::ListHeading() const {
  return mode_ == Mode::kWindow ? "List of Windows currently running"
                                : "List of Programs currently running";
}

std::vector<std::string> TDoSpecWind::FillList(platform::Windows& windows,
                                               platform::Processes& processes) const {
  std::vector<std::string> list;
  if (mode_ == Mode::kWindow) {
    for (const platform::WindowInfo& window : windows.TopLevel()) {
      if (!Blank(window.title)) list.push_back(window.title);
    }
  } else {
    list = processes.RunningPrograms();
  }
  // unique only drops neighbouring equal entries, so sorting first is needed: two windows titled
  // "Notes" give one entry.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

std::optional<platform::FormQuestion> TDoSpecWind::OkQuestion(
    const SpecWindControls& controls, const std::vector<std::string>& list) const {
  // A selected index past the list's end asks nothing, so OkButtonClick then refuses.
  if (!Blank(controls.name) || !controls.selected || *controls.selected >= list.size()) {
    return std::nullopt;
  }
  const char* what = mode_ == Mode::kWindow ? "window title" : "program name";
  return platform::FormQuestion{platform::kErrorTitle,
                                std::string("No ") + what + " has been entered.  \"" +
                                    list[*controls.selected] +
                                    "\" is currently highlighted.  Would you like to use it?"};
}

std::optional<platform::FormRefusal> TDoSpecWind::OkButtonClick(
    const SpecWindControls& controls, const std::vector<std::string>& list,
    bool use_highlighted) {
  std::string name = platform::Trimmed(controls.name);
  if (name.empty()) {
    // The same check as the question: an empty name with no usable highlight is refused outright.
    if (!OkQuestion(controls, list)) {
      return platform::FormRefusal{platform::kErrorTitle,
                                   mode_ == Mode::kWindow ? kNoWindowTitle : kNoProgramName,
                                   "name"};
    }
    // The user answered No: there is no message, and the view only focuses the name field.
    if (!use_highlighted) return platform::FormRefusal{"", "", "name"};
    // The whole entry is used here, not cut to kMaxName as EntryName does.
    name = list[*controls.selected];
  }
  // result_ is set only on success and stays empty after any refusal.
  result_ = name;
  result_top_most_ = controls.on_top;
  return std::nullopt;
}

}  // namespace quillomat::management
