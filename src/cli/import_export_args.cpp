/*
 * Parses the arguments that export and import share and turns the dialogs' message boxes into
 * lines on standard error. ParseChoiceArgs collects exactly two paths and one of --all or
 * --select, with the --select list split by ParseNumbers and checked for repeats. StderrBoxes
 * answers every question with one fixed answer chosen when it is built.
 */
#include "cli/import_export_args.h"

#include <algorithm>
#include <iostream>

#include "cli/options.h"

namespace quillomat::cli {

namespace {

// "3,1,7" as numbers; nothing when a part is no positive whole number.
std::optional<std::vector<int>> ParseNumbers(const std::string& text) {
  // Splits at each comma in turn, so "3,1,7" gives 3, 1 and 7. "3,,7", a trailing comma, or a part
  // with a sign or letters gives nothing.
  std::vector<int> numbers;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Allowing at most 6 digits keeps std::stoi well inside int range, so it cannot throw on
    // overflow here.
    if (part.empty() || part.size() > 6 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const int n = std::stoi(part);
    // Rejects "0" and "000", which pass the digit test.
    if (n < 1) return std::nullopt;
    numbers.push_back(n);
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

}  // namespace

std::optional<std::string> ParseChoiceArgs(const std::vector<std::string>& args, bool take_yes,
                                           ChoiceArgs& parsed) {
  // Tracks that --select was seen, even before its value is checked, both for the twice check and
  // for the final one-of check.
  bool select = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--all") {
      parsed.all = true;
    } else if (a == "--yes" && take_yes) {
      parsed.yes = true;
    } else if (std::optional<std::string> value; TakeOption(args, i, "--select", value)) {
      if (select) return "--select given twice";
      select = true;
      if (!value) return "--select needs numbers N[,N...]";
      const auto numbers = ParseNumbers(*value);
      if (!numbers) return "--select takes positive numbers N[,N...], not '" + *value + "'";
      // Searches only the numbers before k, so for "2,5,2" the third number finds an earlier 2 and
      // reports it.
      for (size_t k = 0; k < numbers->size(); ++k) {
        if (std::find(numbers->begin(), numbers->begin() + static_cast<long>(k), (*numbers)[k]) !=
            numbers->begin() + static_cast<long>(k)) {
          return "--select names " + std::to_string((*numbers)[k]) + " twice";
        }
      }
      parsed.numbers = *numbers;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      parsed.paths.push_back(a);
    }
  }
  if (parsed.paths.size() != 2) return "expected two files";
  // Equal flags mean both or neither were given.
  if (parsed.all == select) return "expected one of --all and --select";
  return std::nullopt;
}

// Prints every box whatever its buttons. Yes/No questions get Yes or No, Ok/Cancel gets Ok or
// Cancel according to yes_, and a plain Ok box gets kOk.
platform::MessageResult StderrBoxes::Show(const std::string& title, const std::string& text,
                                          platform::MessageButtons buttons) {
  std::cerr << title << ": " << text << "\n";
  switch (buttons) {
    case platform::MessageButtons::kYesNo:
    case platform::MessageButtons::kYesNoCancel:
      return yes_ ? platform::MessageResult::kYes : platform::MessageResult::kNo;
    case platform::MessageButtons::kOkCancel:
      return yes_ ? platform::MessageResult::kOk : platform::MessageResult::kCancel;
    case platform::MessageButtons::kOk:
      break;
  }
  return platform::MessageResult::kOk;
}

}  // namespace quillomat::cli
