#pragma once

// "Set Title" / "Set Program": the window title or program name that a macro's scope names,
// chosen by typing a (partial) name or by picking one of the windows or programs running now.

#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/processes.h"
#include "platform/windows.h"

namespace quillomat::management {

struct SpecWindControls {
  std::string name;                // as typed
  bool on_top = true;              // "Run Macro If ... On Top", else "... Running"
  std::optional<size_t> selected;  // the highlighted entry of the list

  bool operator==(const SpecWindControls&) const = default;
};

class TDoSpecWind {
 public:
  enum class Mode { kWindow, kProgram };
  static constexpr int kMaxName = 20;

  // name and top_most: the scope's current name and its "on top only" flag.
  TDoSpecWind(Mode mode, std::string name, bool top_most)
      : mode_(mode), name_(std::move(name)), top_most_(top_most) {}

  Mode mode() const { return mode_; }
  const char* Caption() const;
  const char* HelpKeyword() const;
  const char* NameLabel() const;
  const char* OnTopChoice() const;
  const char* RunningChoice() const;
  const char* ListHeading() const;

  // The titles of the top-level windows that have one, or the running programs; sorted, each
  // once.
  std::vector<std::string> FillList(platform::Windows& windows,
                                    platform::Processes& processes) const;
  SpecWindControls FormShow() const { return {name_, top_most_, std::nullopt}; }
  // A double-click on an entry: its first 20 characters go into the name field.
  static std::string EntryName(const std::string& entry) { return entry.substr(0, kMaxName); }

  // "&Ok" with an empty name and an entry highlighted asks whether to use it.
  std::optional<platform::FormQuestion> OkQuestion(const SpecWindControls& controls,
                                                   const std::vector<std::string>& list) const;
  // "&Ok": use_highlighted is the answer to the question (if one was asked). A refusal with
  // no text is the question answered No: the view only focuses the name field.
  std::optional<platform::FormRefusal> OkButtonClick(const SpecWindControls& controls,
                                                     const std::vector<std::string>& list,
                                                     bool use_highlighted = false);

  // After "&Ok": the chosen name (empty when cancelled) and the "on top" choice.
  const std::string& result() const { return result_; }
  bool result_top_most() const { return result_top_most_; }

 private:
  Mode mode_;
  std::string name_;
  bool top_most_;
  std::string result_;
  bool result_top_most_ = false;
};

inline constexpr char kNoWindowTitle[] = "No window title has been entered.  Please correct.";
inline constexpr char kNoProgramName[] = "No program name has been entered.  Please correct.";

}  // namespace quillomat::management
