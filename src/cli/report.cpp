#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/listed_macros.h"
#include "cli/options.h"
#include "management/main_win_commands.h"
#include "management/reports.h"
#include "platform/message_boxes.h"

namespace quillomat::cli {

namespace {

constexpr char kUsage[] =
    "usage: qlx report FILE.QLX --out FILE.TXT [--fields LIST] [--sort P,A,S]\n\n"
    "Writes the text file of \"Output Macro Information\": for each macro, in the order of the\n"
    "main window's list, the lines of the checked fields, then an empty line; lines end in\n"
    "CR LF and the text is written as stored (cp1252). An existing file is replaced whole.\n"
    "The macro file and the settings file are only read.\n\n"
    "  --out FILE.TXT  the file to write\n"
    "  --fields LIST   the check boxes, a comma-separated subset of icon, hotkey, name,\n"
    "                  window, schedule, text (default: all six); at least one of hotkey,\n"
    "                  name, window, text\n"
    "  --sort P,A,S    list in these orders instead of the settings file's (QUILX.INI): P a\n"
    "                  permutation of 123 (1 activation, 2 nickname, 3 scope), A of 123 (1 hot\n"
    "                  key, 2 Trigword, 3 timed macro), S of 12345 (1 global, 2 window,\n"
    "                  3 program, 4 popup menu, 5 system); for example --sort 213,123,12345\n\n"
    "What the dialog would show in a message box goes to standard error as one line\n"
    "\"TITLE: TEXT\", with exit code 1.\n";

int Usage(const std::string& problem) {
  std::cerr << "qlx report: " << problem << " (qlx report --help)\n";
  return kExitUsage;
}

// The check boxes named in a LIST, or nothing when a name is not one of them.
std::optional<management::OutputChecks> ParseFields(const std::string& list) {
  management::OutputChecks checks{false, false, false, false, false, false};
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? comma : comma - start);
    if (name == "icon") {
      checks.icon = true;
    } else if (name == "hotkey") {
      checks.hot_key = true;
    } else if (name == "name") {
      checks.name = true;
    } else if (name == "window") {
      checks.window = true;
    } else if (name == "schedule") {
      checks.schedule = true;
    } else if (name == "text") {
      checks.text = true;
    } else {
      return std::nullopt;
    }
    if (comma == std::string::npos) return checks;
    start = comma + 1;
  }
}

int Refusal(const std::string& title, const std::string& text) {
  std::cerr << title << ": " << text << "\n";
  return kExitFailure;
}

}  // namespace

int RunReport(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  std::optional<std::string> path, out;
  management::OutputChecks checks;
  std::optional<management::SortStrings> sort;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<std::string> value;
    if (TakeOption(args, i, "--out", value)) {
      out = value;
      if (!out || out->empty()) return Usage("--out needs a file name");
    } else if (TakeOption(args, i, "--fields", value)) {
      if (!value) return Usage("--fields needs a list");
      const std::optional<management::OutputChecks> parsed = ParseFields(*value);
      if (!parsed) {
        return Usage("--fields takes names of icon, hotkey, name, window, schedule, text, not '" +
                     *value + "'");
      }
      checks = *parsed;
    } else if (TakeOption(args, i, "--sort", value)) {
      if (auto problem = ReadSortOption(value, sort)) return Usage(*problem);
    } else if (auto problem = TakeMacroFile(a, path)) {
      return Usage(*problem);
    }
  }
  if (!path) return Usage("expected one macro file");
  if (!out) return Usage("--out names the text file to write");

  ListedMacros listed = ReadListedMacros(*path, sort);
  if (!listed.failure.empty()) {
    std::cerr << "qlx report: " << listed.failure << "\n";
    return kExitFailure;
  }
  // The steps of "Output Macro Information": an empty list, the check boxes, the file.
  if (listed.rows.empty()) return Refusal(platform::kErrorTitle, management::kNoMacros);
  management::TDoOutput form(std::move(listed.rows));
  if (auto refusal = form.OkButtonClick(checks)) return Refusal(refusal->title, refusal->text);
  if (auto refusal = form.SaveTo(*out)) return Refusal(refusal->title, refusal->text);
  return kExitOk;
}

}  // namespace quillomat::cli
