/*
 * Parses the dump command's arguments, reads every record of one macro file and writes them as
 * text on standard output in the readable or the numbers form. A file that cannot be read gives
 * exit 1 and no output. Trailing bytes that make no whole record are reported after the dump and
 * do not change the exit code. A failed write to standard output also gives exit 1.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/text_form.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

namespace {

// Printed only for a lone --help or -h.
constexpr char kUsage[] =
    "usage: qlx dump [--numbers] FILE\n"
    "\n"
    "Writes the macros of a macro file as text on standard output, which \"qlx load\" turns\n"
    "back into the same file: edit it, diff it, keep it under version control. The file is\n"
    "only read.\n"
    "\n"
    "After a \"qlx-dump 1\" line, each macro is a [macro] section, in file order: the first\n"
    "section is macro 1, and removing or moving a section renumbers the macros after it.\n"
    "Lines starting with # are comments. Each field is a \"field = value\" line:\n"
    "\n"
    "  label          a name for the macro that only the text uses (see items)\n"
    "  nickname       the name shown in lists\n"
    "  activation     a hot key as \"qlx catalogue\" names it (Ctrl+Alt+H), Timed Macro or\n"
    "                 Trigword\n"
    "  scope          GLOBAL, Window, Program, Popup Menu or SYSTEM\n"
    "  scope_name     the window title (Window), the program (Program), the command \"1\"..\"4\"\n"
    "                 (SYSTEM)\n"
    "  top_most_only  Yes: only while that window or program is in front; No: while it runs\n"
    "  trigword       the Trigword; for a Popup Menu its three option characters\n"
    "  active         Yes or No\n"
    "  icon_name      MAIN, MENU or an icon file name\n"
    "  schedule_kind  At Startup, Once, Hourly, Daily, Weekly, Monthly or Every N Minutes,\n"
    "                 with hour (0..12), minute, pm (Yes/No), day_flags (Mon .. Sun),\n"
    "                 day_of_week (Sunday ..), day_of_month, month, year, minute_past_hour\n"
    "                 and interval (minutes)\n"
    "  last_modified  a local date and time, 2026-03-14T15:09:26\n"
    "  reserved1/2    bytes the program keeps but never reads, in hexadecimal\n"
    "  text           the macro text; a long one goes on in indented quoted lines\n"
    "  items          a Popup Menu's macros, one a line: a macro's nickname or label in\n"
    "                 quotes, or its number\n"
    "\n"
    "Strings are quoted; \\\\, \\\", \\r, \\n, \\t and \\xHH stand for the bytes that are not\n"
    "printable ASCII (cp1252), so every byte survives. A field that is left out is zero or\n"
    "empty, except nickname, activation, scope and active, which every macro gives. A value\n"
    "may also be a number, as the program stores it; dump writes numbers for values that have\n"
    "no name. Names are read in any case.\n"
    "\n"
    "A menu names its macros by nickname; a macro whose nickname is empty or shared gets a\n"
    "label such as \"macro 7\". Names keep pointing at the same macros when sections are\n"
    "removed, moved or added; a number is a place and does not. \"qlx load\" refuses a name\n"
    "that no section has, or that several have, with the line.\n"
    "\n"
    "Example, a Trigword macro and a menu that lists it and the macro called Hello:\n"
    "\n"
    "  [macro]\n"
    "  nickname = \"Signature\"\n"
    "  activation = Trigword\n"
    "  scope = GLOBAL\n"
    "  trigword = \"sig\"\n"
    "  active = Yes\n"
    "  text = \"Kind regards,<ENTER>\"\n"
    "         \"Ann\"\n"
    "\n"
    "  [macro]\n"
    "  nickname = \"Letters\"\n"
    "  activation = Ctrl+Alt+M\n"
    "  scope = Popup Menu\n"
    "  trigword = \"N30\"\n"
    "  active = Yes\n"
    "  items = \"Signature\"\n"
    "          \"Hello\"\n"
    "\n"
    "--numbers writes the older form that scripts may rely on: [record N] sections with every\n"
    "field, every value a number; \"qlx load\" reads it too (N must be the macro's number).\n";

}  // namespace

int RunDump(const std::vector<std::string>& args) {
  // Help needs to be the only argument: "--help a.qm" counts both as files and is refused as bad
  // usage.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  std::vector<std::string> files;
  DumpForm form = DumpForm::kReadable;
  // Each argument other than --numbers is taken as a file, so --numbers may come anywhere and may
  // repeat.
  for (const std::string& arg : args) {
    if (arg == "--numbers") {
      form = DumpForm::kNumbers;
    } else {
      files.push_back(arg);
    }
  }
  // Needs exactly one file; an argument starting with "-" and longer than one character is refused
  // as an unknown option, while a lone "-" passes as a path. "qlx dump -x a.qm" gives two files
  // and exit 2.
  if (files.size() != 1 || (files[0].size() > 1 && files[0][0] == '-')) {
    std::cerr << "qlx dump: expected one macro file (qlx dump --help)\n";
    return kExitUsage;
  }
  const std::string& path = files[0];
  // On any status but kOk only the error goes to stderr, with the path, and nothing to stdout.
  const store::MacroFileContents contents = store::ReadMacroFileRecords(path);
  if (contents.status != store::ReadStatus::kOk) {
    std::cerr << "qlx dump: " << path << ": " << contents.error << "\n";
    return kExitFailure;
  }
  std::cout << DumpRecords(contents.records, path, form);
  // The whole records are already written, so this only warns and the exit stays 0.
  if (contents.trailing_bytes > 0) {
    std::cerr << "qlx dump: warning: " << path << " ends in an incomplete record of "
              << contents.trailing_bytes << " bytes, not dumped\n";
  }
  // Flushing first makes a failed write show in the stream state before success is reported;
  // whatever was already written stays written.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "qlx dump: cannot write the dump\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillomat::cli
