// qlx script: macro text as the script editor shows it, one script line a line, or with
// --rebuild the macro text that the editor stores when "&Ok" is pressed on that script.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "language/command_dialogs.h"
#include "language/macro_text.h"
#include "language/script_view.h"
#include "platform/cp1252.h"
#include "platform/outside_file.h"
#include "store/macro_file_io.h"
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

struct Options {
  bool rebuild = false;
  std::optional<std::string> text;
  std::optional<std::string> text_file;
  std::optional<std::string> macro_file;
  std::optional<int> macro_number;
};

}  // namespace

int RunScript(const std::vector<std::string>& args) {
  Options options;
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
      options.rebuild = true;
    } else if (!only_text && (arg == "--text-file" || arg == "--file" || arg == "--macro")) {
      if (i + 1 >= args.size()) return Usage(arg + " needs a value");
      const std::string& v = args[++i];
      if (arg == "--text-file") {
        options.text_file = v;
      } else if (arg == "--file") {
        options.macro_file = v;
      } else {
        options.macro_number = language::WholeNumber(v);
        if (!options.macro_number || *options.macro_number < 1) {
          return Usage("--macro takes a macro number from 1, got '" + v + "'");
        }
      }
    } else if (!only_text && arg.size() > 1 && arg.starts_with("--")) {
      return Usage("unknown option '" + arg + "'");
    } else if (options.text) {
      return Usage("takes one MACRO-TEXT, got another: '" + arg + "'");
    } else {
      options.text = platform::Utf8ToCp1252(arg);
    }
  }
  const int sources = (options.text ? 1 : 0) + (options.text_file ? 1 : 0) +
                      (options.macro_file || options.macro_number ? 1 : 0);
  if (sources != 1) {
    return Usage("give one of MACRO-TEXT, --text-file FILE or --file FILE.QLX --macro N");
  }
  if (options.macro_file.has_value() != options.macro_number.has_value()) {
    return Usage("--file and --macro go together");
  }

  std::string text;
  if (options.text) {
    text = *options.text;
  } else if (options.text_file) {
    platform::OutsideText file = platform::ReadOutsideFileStart(
        *options.text_file, static_cast<size_t>(store::kMaxMacroText) + 1);
    if (file.status == platform::OutsideStatus::kTooLarge) {
      file.status = platform::OutsideStatus::kOk;  // the cut below says so
    }
    if (!file.ok()) return Failure("'" + *options.text_file + "': " + file.error);
    text = std::move(file.bytes);
  } else {
    const auto n = static_cast<size_t>(*options.macro_number);
    const store::MacroFileContents contents = store::ReadMacroFileRecords(*options.macro_file, n);
    if (contents.status != store::ReadStatus::kOk) {
      return Failure("'" + *options.macro_file + "': " + contents.error);
    }
    if (n > contents.records.size()) {
      return Failure("'" + *options.macro_file + "' holds " +
                     std::to_string(contents.records_in_file) + " macros; there is no macro " +
                     std::to_string(n));
    }
    const store::MacroRecord& record = contents.records[n - 1];
    const auto scope = record.scope.Get();
    if (scope == store::kScopePopupMenu || scope == store::kScopeSystem) {
      return Failure("macro " + std::to_string(n) + " of '" + *options.macro_file + "' is " +
                     (scope == store::kScopePopupMenu ? "a popup menu" : "a system macro") +
                     "; it has no script");
    }
    text = record.Text();
  }
  if (language::CutToMacroLimit(text)) {
    std::cerr << "qlx script: the macro text is longer than 5000 characters; reading the "
                 "first 5000\n";
  }

  std::vector<language::ScriptLine> lines = language::BuildTheScript(text);
  language::SetIndents(lines);
  if (options.rebuild) {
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
