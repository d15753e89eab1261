// qlx: inspects and converts macro files from the command line.

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

// One entry of the command table. name must equal the first argument exactly, and run receives the
// arguments after it and returns the exit code.
struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(const std::vector<std::string>&);
};

// The order here is the order of the help listing, and lookup takes the first entry whose name
// matches.
constexpr Subcommand kSubcommands[] = {
    {"catalogue", "list the 720 hot keys: index, a tab, the name", quillomat::cli::RunCatalogue},
    {"list", "list the macros of a macro file, one per line", quillomat::cli::RunList},
    {"dump", "write every field of every record as text", quillomat::cli::RunDump},
    {"load", "write a macro file from the text that dump writes", quillomat::cli::RunLoad},
    {"export", "write chosen macros of a macro file into a new macro file",
     quillomat::cli::RunExport},
    {"import", "append macros of a macro, .PW2 or .TGW file to a macro file",
     quillomat::cli::RunImport},
    {"play",
     "play macro text into the focused window of $DISPLAY, or with --dry-run on a simulated "
     "desktop, listing its events",
     quillomat::cli::RunPlay},
    {"schedule", "list the timed macros of a macro file with their schedules",
     quillomat::cli::RunSchedule},
    {"script",
     "print macro text as the script editor shows it, one script line a line, or with "
     "--rebuild the macro text that its Ok stores",
     quillomat::cli::RunScript},
    {"report",
     "write the text file of \"Output Macro Information\": the checked fields of each macro in "
     "the order of the main window's list",
     quillomat::cli::RunReport},
    {"print", "print the macro list as \"Print Macro List\" does, into a PDF file",
     quillomat::cli::RunPrint},
};

// Used both for an explicit help request, on standard output, and for a call with no arguments, on
// standard error.
void PrintHelp(std::ostream& out) {
  out << "usage: qlx COMMAND [ARGS...]\n\n"
         "Inspects, converts and plays Quillomat macro files.\n\ncommands:\n";
  for (const auto& s : kSubcommands) out << "  " << s.name << "\t" << s.summary << "\n";
  out << "\nqlx COMMAND --help describes one command; qlx --version shows the version.\n"
         "Exit codes: 0 success, 1 failure, 2 bad usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no command, the help goes to standard error and the exit code marks bad usage.
  if (args.empty()) {
    PrintHelp(std::cerr);
    return quillomat::cli::kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(std::cout);
    return quillomat::cli::kExitOk;
  }
  if (args[0] == "--version") {
    std::cout << "qlx " << QUILLOMAT_VERSION << "\n";
    return quillomat::cli::kExitOk;
  }
  for (const auto& s : kSubcommands) {
    // Passes the command its arguments without the command name itself.
    if (args[0] == s.name) return s.run({args.begin() + 1, args.end()});
  }
  std::cerr << "qlx: unknown command '" << args[0] << "' (qlx --help lists them)\n";
  return quillomat::cli::kExitUsage;
}
