// qlx script: macro text as the script editor shows it, one script line a line, or with
// --rebuild the macro text that the editor stores when "&Ok" is pressed on that script.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/macro_source.h"
#include "language/command_dialogs.h"
#include "language/macro_text.h"
#include "language/script_view.h"
#include "store/macro_record.h"

namespace quillomat::cli {

namespace {

constexpr const char* kUsage =
    "usage: qlx script [--rebuild] [--] MACRO-TEXT\n"
    "       qlx script [--rebuild] --text-file FILE\n"
    "       qlx script [--rebuild] --file FILE.QLX --macro N\n";

constexpr const char* kHelp =
    "\n"
    "Prints the script that the script editor shows for the macro text: one script line a\n"
    "line, its display text with its indentation, as cp1252 bytes, each ended by a newline\n"
    "(a Text line whose shown characters hold a line break prints it as it is).\n"
    "MACRO-TEXT is taken as UTF-8 and read as cp1252; a text file and a macro file's record\n"
    "are read as their bytes. Text beyond 5000 characters is cut, as the editor would.\n"
    "\n"
    "options:\n"
    "  --rebuild            print instead the macro text that the editor stores when Ok is\n"
    "                       pressed on that unchanged script, as raw bytes with nothing added\n"
    "                       (every line written back: numbers zero padded, dates in the long\n"
    "                       form)\n"
    "\n"
    "A popup menu or a system macro has no script: --file on one fails with exit code 1.\n";

int Usage(const std::string& problem) {
  std::cerr << "qlx script: " << problem << " (qlx script --help)\n";
  return kExitUsage;
}

int Failure(const std::string& problem) {
  std::cerr << "qlx script: " << problem << "\n";
  return kExitFailure;
}

// The number after --macro is read as the command dialogs read numbers.
constexpr MacroSourceRules kSourceRules{&language::WholeNumber, /*drop_final_ctrl_z=*/false};

}  // namespace

int RunScript(const std::vector<std::string>& args) {
  bool rebuild = false;
  MacroSourceOptions source;
  bool only_text = false;  // after "--" the argument is macro text
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!only_text && arg == "--") {
      only_text = true;
      continue;
    }
    if (!only_text && (arg == "--help" || arg == "-h")) {
      std::cout << kUsage << kHelp;
      return kExitOk;
    }
    if (!only_text && arg == "--rebuild") {
      rebuild = true;
    } else if (const auto problem = TakeMacroSourceArg(args, i, only_text, kSourceRules, source)) {
      return Usage(*problem);
    }
  }
  if (const auto problem = MacroSourceProblem(source)) return Usage(*problem);

  MacroSourceText read = ReadMacroSource(source, kSourceRules);
  if (!read.failure.empty()) return Failure(read.failure);
  std::string text = std::move(read.text);
  if (read.record) {
    const auto scope = read.record->scope.Get();
    if (scope == store::kScopePopupMenu || scope == store::kScopeSystem) {
      return Failure("macro " + std::to_string(*source.macro_number) + " of '" +
                     *source.macro_file + "' is " +
                     (scope == store::kScopePopupMenu ? "a popup menu" : "a system macro") +
                     "; it has no script");
    }
  }
  if (language::CutToMacroLimit(text)) {
    std::cerr << "qlx script: the macro text is longer than 5000 characters; reading the "
                 "first 5000\n";
  }

  std::vector<language::ScriptLine> lines = language::BuildTheScript(text);
  language::SetIndents(lines);
  if (rebuild) {
    const language::StoredScript stored = language::ScriptToStoredText(lines);
    if (stored.truncated) std::cerr << "qlx script: " << language::kMacroTooLongText << "\n";
    std::cout << stored.text;
  } else {
    for (const language::ScriptLine& line : lines) std::cout << line.text << '\n';
  }
  std::cout.flush();
  if (!std::cout) return Failure("could not write the output");
  return kExitOk;
}

}  // namespace quillomat::cli
