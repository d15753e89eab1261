/*
 * Implements "qlx import": it appends entries from a macro, .PW2 or .TGW source to an existing
 * macro file, reusing the import dialog's logic. The target file is read and checked first. It is
 * wrapped in a MacroRecordsFile whose clock is the current local time, and TMyImport reads the
 * source into its entry list. OkButtonClick then appends the chosen entries to the in-memory
 * records, with its question answered by StderrBoxes according to --yes. Only after a check that
 * the target's stamp has not changed is the whole record list written back and the appended count
 * printed.
 */
#include <chrono>
#include <ctime>
#include <iostream>

#include "cli/commands.h"
#include "cli/import_export_args.h"
#include "management/import_export.h"
#include "platform/local_time.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

namespace {

constexpr char kUsage[] =
    "usage: qlx import SOURCE INTO.QLX (--all | --select K[,K...]) [--yes]\n\n"
    "Appends to the macro file INTO.QLX what \"Import Macros\" appends with the chosen entries\n"
    "of its import list. SOURCE is a macro file (.QLX, whose SYSTEM macros are not listed),\n"
    "a keyboard-macro file (.PW2) or a text-replacement file (.TGW), the ending in any case.\n"
    "--all chooses every entry; --select chooses entries by their place in the list, from 1.\n"
    "Every message the dialog would show goes to standard error as one line \"TITLE: TEXT\";\n"
    "its question is answered Yes with --yes, else No (then nothing is written). Prints the\n"
    "number of macros appended. INTO.QLX is replaced as a whole: the new content is written\n"
    "beside it and renamed over it, keeping its permissions.\n";

int Usage(const std::string& problem) {
  std::cerr << "qlx import: " << problem << " (qlx import --help)\n";
  return kExitUsage;
}

// Gives the current local time as a platform day count, so imported macros can be stamped with it.
// struct tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1 here.
double NowDayCount() {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // localtime_r fills the caller's tm, so no shared static buffer is involved.
  localtime_r(&seconds, &tm);
  platform::LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.day_of_week = tm.tm_wday;
  return platform::ToDayCount(t);
}

}  // namespace

int RunImport(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  ChoiceArgs parsed;
  // take_yes is true, so --yes is accepted here and later decides how StderrBoxes answers
  // questions.
  if (auto problem = ParseChoiceArgs(args, true, parsed)) return Usage(*problem);
  const std::string& source = parsed.paths[0];
  const std::string& into = parsed.paths[1];
  // The target, not the source, is read here; the source is read later by ReadImportFile in
  // whatever format its ending names.
  const store::MacroFileContents contents = store::ReadMacroFileRecords(into);
  if (contents.status != store::ReadStatus::kOk) {
    std::cerr << "qlx import: " << into << ": " << contents.error << "\n";
    return kExitFailure;
  }
  if (contents.impossible_record != 0) {
    std::cerr << "qlx import: " << into << ": not a macro file (record "
              << contents.impossible_record << " holds " << contents.impossible_field << ")\n";
    return kExitFailure;
  }
  if (contents.trailing_bytes != 0) {
    // Appending after an incomplete record would shift every record that follows.
    std::cerr << "qlx import: " << into << ": ends in an incomplete record of "
              << contents.trailing_bytes << " bytes\n";
    return kExitFailure;
  }
  management::MacroRecordsFile file(into, contents.records, NowDayCount);
  StderrBoxes boxes(parsed.yes);
  management::TMyImport form(file, boxes);
  // On failure nothing has been appended and the target is untouched.
  if (!form.ReadImportFile(source)) return kExitFailure;
  const size_t count = form.entries().size();
  std::vector<bool> selected(count, parsed.all);
  // The numbers are 1-based places in the import list and are already known to be at least 1. With
  // 4 entries, --select 5 is a usage error and --select 4 sets selected[3].
  for (int k : parsed.numbers) {
    if (static_cast<size_t>(k) > count) {
      return Usage("--select " + std::to_string(k) + ": the import list of " + source +
                   " has entries 1.." + std::to_string(count));
    }
    selected[static_cast<size_t>(k - 1)] = true;
  }
  // Any result other than kImported exits before writing, including a question answered No without
  // --yes.
  if (form.OkButtonClick(selected) != management::ImportResult::kImported) return kExitFailure;
  // The file must still be the one read, or the append would drop another program's change.
  if (store::StampOfPath(into) != contents.stamp) {
    std::cerr << "qlx import: " << into << ": changed by another program meanwhile; nothing "
              << "written\n";
    return kExitFailure;
  }
  std::string error;
  // Writes the complete record list, the original records followed by the appended ones, as one
  // replacement of the file.
  if (!management::WriteMacroRecords(into, file.records(), &error)) {
    std::cerr << "qlx import: " << into << ": " << error << "\n";
    return kExitFailure;
  }
  // The count printed is what the form appended, which may differ from the number of entries
  // chosen.
  std::cout << form.appended() << "\n";
  return kExitOk;
}

}  // namespace quillomat::cli
