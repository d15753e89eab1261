/*
 * Collects and reads the macro text for commands that take it as a literal argument, a text file,
 * or a record of a macro file. A command passes each leftover argument to TakeMacroSourceArg,
 * which fills MacroSourceOptions. MacroSourceProblem then checks that exactly one source was
 * given, and ReadMacroSource fetches its bytes as cp1252. MacroSourceRules supplies what differs
 * between commands: how --macro's number is read and whether a final Ctrl+Z is dropped.
 */
#include "cli/macro_source.h"

#include "platform/cp1252.h"
#include "platform/outside_file.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

std::optional<std::string> TakeMacroSourceArg(const std::vector<std::string>& args, size_t& i,
                                              bool only_text, const MacroSourceRules& rules,
                                              MacroSourceOptions& options) {
  const std::string& arg = args[i];
  // Once only_text is set, even these names are taken as MACRO-TEXT.
  if (!only_text && (arg == "--text-file" || arg == "--file" || arg == "--macro")) {
    if (i + 1 >= args.size()) return arg + " needs a value";
    // Advances i onto the value, so the caller's loop continues after it.
    const std::string& v = args[++i];
    if (arg == "--text-file") {
      options.text_file = v;
    } else if (arg == "--file") {
      options.macro_file = v;
    } else {
      options.macro_number = rules.whole_number(v);
      if (!options.macro_number || *options.macro_number < 1) {
        return "--macro takes a macro number from 1, got '" + v + "'";
      }
    }
    return std::nullopt;
  }
  // Only "--" prefixes count as options, so an argument like "-x" is taken as MACRO-TEXT.
  if (!only_text && arg.size() > 1 && arg.starts_with("--")) {
    return "unknown option '" + arg + "'";
  }
  if (options.text) return "takes one MACRO-TEXT, got another: '" + arg + "'";
  // A literal argument arrives as UTF-8 and is stored as cp1252, the form the other two sources
  // already have.
  options.text = platform::Utf8ToCp1252(arg);
  return std::nullopt;
}

std::optional<std::string> MacroSourceProblem(const MacroSourceOptions& options) {
  // --file and --macro together count as one source. Either alone also counts as one, so the check
  // below catches the half pair.
  const int sources = (options.text ? 1 : 0) + (options.text_file ? 1 : 0) +
                      (options.macro_file || options.macro_number ? 1 : 0);
  if (sources != 1) {
    return "give one of MACRO-TEXT, --text-file FILE or --file FILE.QLX --macro N";
  }
  if (options.macro_file.has_value() != options.macro_number.has_value()) {
    return "--file and --macro go together";
  }
  return std::nullopt;
}

MacroSourceText ReadMacroSource(const MacroSourceOptions& options, const MacroSourceRules& rules) {
  MacroSourceText read;
  if (options.text) {
    read.text = *options.text;
  } else if (options.text_file) {
    // The macro limit, the Ctrl+Z that may end the file, and one more to tell that the text
    // goes on.
    platform::OutsideText file = platform::ReadOutsideFileStart(
        *options.text_file, static_cast<size_t>(store::kMaxMacroText) + 2);
    // A text longer than the limit is not an error here: the partial read is kept and the command
    // cuts it. No Ctrl+Z is dropped then, because the last byte read is not the file's end.
    if (file.status == platform::OutsideStatus::kTooLarge) {
      file.status = platform::OutsideStatus::kOk;  // the command's cut says so
    } else if (rules.drop_final_ctrl_z && file.ok() && !file.bytes.empty() &&
               file.bytes.back() == '\x1A') {
      file.bytes.pop_back();
    }
    if (!file.ok()) {
      read.failure = "'" + *options.text_file + "': " + file.error;
    } else {
      read.text = std::move(file.bytes);
    }
  } else {
    const auto n = static_cast<size_t>(*options.macro_number);
    // Reads only the first n records, as many as macro n needs.
    store::MacroFileContents contents = store::ReadMacroFileRecords(*options.macro_file, n);
    if (contents.status != store::ReadStatus::kOk) {
      read.failure = "'" + *options.macro_file + "': " + contents.error;
    } else if (n > contents.records.size()) {
      read.failure = "'" + *options.macro_file + "' holds " +
                     std::to_string(contents.records_in_file) + " macros; there is no macro " +
                     std::to_string(n);
    } else {
      read.record = std::move(contents.records[n - 1]);
      read.text = read.record->Text();
    }
  }
  return read;
}

}  // namespace quillomat::cli
