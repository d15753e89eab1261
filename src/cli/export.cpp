/*
 * Implements "qlx export": it copies chosen macros of one macro file into a new macro file,
 * reusing the export dialog's logic with its message boxes sent to standard error. The arguments
 * are parsed first, then the source file is read and checked. The file goes into a
 * MacroRecordsFile, and TMyExport's FormShow gives the exportable entries. The --select numbers
 * are matched to those entries, and ExportTo writes the chosen ones. Parsing problems exit with
 * kExitUsage, and read or write problems exit with kExitFailure.
 */
#include <iostream>
#include <optional>
#include <set>

#include "cli/commands.h"
#include "cli/import_export_args.h"
#include "management/import_export.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

namespace {

constexpr char kUsage[] =
    "usage: qlx export FROM.QLX TO.QLX (--all | --select N[,N...])\n\n"
    "Writes the macro file TO.QLX as \"Export Macros\" does: the chosen macros of FROM.QLX,\n"
    "byte for byte, in file order. --all chooses every macro that is not SYSTEM; --select\n"
    "chooses macros by number (as \"qlx list\" shows them). TO.QLX is replaced as a whole:\n"
    "the new content is written beside it and renamed over it. Every message the dialog\n"
    "would show goes to standard error as one line \"TITLE: TEXT\".\n";

// Prefixes the command name and points to --help; every argument problem of export returns through
// here with the usage exit code.
int Usage(const std::string& problem) {
  std::cerr << "qlx export: " << problem << " (qlx export --help)\n";
  return kExitUsage;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  ChoiceArgs parsed;
  // take_yes is false, so "--yes" falls through to the unknown-option branch for export.
  if (auto problem = ParseChoiceArgs(args, false, parsed)) return Usage(*problem);
  const std::string& from = parsed.paths[0];
  const std::string& to = parsed.paths[1];
  const store::MacroFileContents contents = store::ReadMacroFileRecords(from);
  if (contents.status != store::ReadStatus::kOk) {
    std::cerr << "qlx export: " << from << ": " << contents.error << "\n";
    return kExitFailure;
  }
  // A nonzero record number means the reader found a field value no macro file can hold, so the
  // file is refused rather than exported.
  if (contents.impossible_record != 0) {
    std::cerr << "qlx export: " << from << ": not a macro file (record "
              << contents.impossible_record << " holds " << contents.impossible_field << ")\n";
    return kExitFailure;
  }
  // Export needs no current time, so the clock handed to the records file always gives 0.0.
  management::MacroRecordsFile file(from, contents.records, [] { return 0.0; });
  StderrBoxes boxes(false);
  management::TMyExport form(file, boxes);
  const std::vector<management::ListEntry>& entries = form.FormShow();
  // Under --all every entry starts chosen; otherwise all start unchosen and only the --select
  // numbers below turn entries on.
  std::vector<bool> selected(entries.size(), parsed.all);
  if (!parsed.all) {
    for (int n : parsed.numbers) {
      if (n < 1 || n > file.Count()) {
        return Usage("--select " + std::to_string(n) + ": " + from + " holds macros 1.." +
                     std::to_string(file.Count()));
      }
      size_t k = 0;
      while (k < entries.size() && entries[k].position != n) ++k;
      if (k == entries.size()) return Usage("--select " + std::to_string(n) + ": a SYSTEM macro");
      selected[k] = true;
    }
  }
  // Checked after the loop, so a file with only SYSTEM macros reports this under --all. Under
  // --select it first reports the chosen number as a SYSTEM macro.
  if (entries.empty()) return Usage(from + " holds no macro that can be exported");
  return form.ExportTo(selected, to) ? kExitOk : kExitFailure;
}

}  // namespace quillomat::cli
