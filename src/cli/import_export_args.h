#pragma once

// What "qlx export" and "qlx import" share: their arguments, and the message boxes of the
// dialogs as lines on standard error.

#include <optional>
#include <string>
#include <vector>

#include "platform/message_boxes.h"

namespace quillomat::cli {

struct ChoiceArgs {
  std::vector<std::string> paths;  // the two files
  bool all = false;
  std::vector<int> numbers;  // --select, in the order given, each once
  bool yes = false;          // --yes (import only)
};

// The usage problem, if any: not two files, not exactly one of --all and --select, a number
// that is no positive whole number or given twice, an unknown option.
std::optional<std::string> ParseChoiceArgs(const std::vector<std::string>& args, bool take_yes,
                                           ChoiceArgs& parsed);

// Each box as one line "TITLE: TEXT" on standard error; a question is answered Yes when yes.
class StderrBoxes : public platform::MessageBoxes {
 public:
  explicit StderrBoxes(bool yes) : yes_(yes) {}
  platform::MessageResult Show(const std::string& title, const std::string& text,
                               platform::MessageButtons buttons) override;

 private:
  bool yes_;
};

}  // namespace quillomat::cli
