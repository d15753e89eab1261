/*
 * Implements "qlx list": it prints one tab-separated line per macro of a macro file, in file order
 * or, with --sorted, in the main window's list order. The arguments give one macro file and
 * optional sort orders, either from --sort or from the settings file. Records are read once and an
 * order of 1-based macro numbers is built. That order is the identity unless SortMacros replaces
 * it, and each number indexes back into the records for printing. Incomplete trailing bytes and
 * output failures are reported after the list.
 */
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/listed_macros.h"
#include "cli/options.h"
#include "cli/text_form.h"
#include "management/macro_list_sort.h"
#include "management/macro_list_text.h"
#include "startup/program_paths.h"
#include "startup/settings_file.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

namespace {

constexpr char kUsage[] =
    "usage: qlx list FILE [--sorted [--sort P,A,S]]\n\n"
    "Lists the macros of a macro file, one line per macro in file order, the fields\n"
    "separated by tabs: macro number, activation (\"Timed Macro\", the Trigword or the hot\n"
    "key), nickname, scope (\"GLOBAL\", \"Window: \" or \"Program: \" and the name, \"Popup\n"
    "Menu\", \"SYSTEM\") and whether it is active (\"Yes\" or \"No\"). Text is shown as UTF-8.\n"
    "The file is only read: a missing file is not created.\n\n"
    "  --sorted      list in the order of the main window's list, by the sort orders of the\n"
    "                settings file (QUILX.INI; its defaults when there is none); the first\n"
    "                field stays the macro number. No settings file is created.\n"
    "  --sort P,A,S  with --sorted: these orders instead, each a permutation of its digits:\n"
    "                P of 123 (1 activation, 2 nickname, 3 scope), A of 123 (1 hot key,\n"
    "                2 Trigword, 3 timed macro), S of 12345 (1 global, 2 window, 3 program,\n"
    "                4 popup menu, 5 system); for example --sort 213,123,12345\n";

// Every argument problem of list returns through here with the usage exit code.
int Usage(const std::string& problem) {
  std::cerr << "qlx list: " << problem << " (qlx list --help)\n";
  return kExitUsage;
}

}  // namespace

int RunList(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  std::optional<std::string> path;
  bool sorted = false;
  std::optional<management::SortStrings> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--sorted") {
      sorted = true;
    } else if (std::optional<std::string> value; TakeOption(args, i, "--sort", value)) {
      if (auto problem = ReadSortOption(value, given)) return Usage(*problem);
    } else if (auto problem = TakeMacroFile(a, path)) {
      return Usage(*problem);
    }
  }
  if (!path) return Usage("expected one macro file");
  // --sort without --sorted is refused, while --sorted alone falls back to the settings file.
  if (given && !sorted) return Usage("--sort goes with --sorted");

  const store::MacroFileContents contents = store::ReadMacroFileRecords(*path);
  if (contents.status != store::ReadStatus::kOk) {
    std::cerr << "qlx list: " << *path << ": " << contents.error << "\n";
    return kExitFailure;
  }
  std::vector<int> order;
  // The default order is the file order: a file of 3 records gives 1, 2, 3.
  for (size_t n = 1; n <= contents.records.size(); ++n) order.push_back(static_cast<int>(n));
  if (sorted) {
    management::SortStrings strings;
    if (given) {
      strings = *given;
    } else {
      // Only read: a missing settings file gives the defaults and stays missing.
      const startup::ProgramPaths paths = startup::ProgramPaths::FromEnvironment();
      startup::SettingsRecord settings;
      std::string error;
      // A settings file that exists but cannot be loaded stops the listing; only a missing one
      // gives defaults.
      if (!startup::LoadSettings(paths.settings_file, paths.program_dir, settings, &error)) {
        std::cerr << "qlx list: " << paths.settings_file << ": " << error << "\n";
        return kExitFailure;
      }
      strings = {settings.primary_sort, settings.activation_sort, settings.scope_sort};
    }
    std::vector<management::SortFields> fields;
    for (const auto& r : contents.records) {
      // The list sorts by the index's copy of the scope name: its first 20 characters.
      fields.push_back({static_cast<uint16_t>(r.activation.Get()),
                        static_cast<uint16_t>(r.scope.Get()), r.nickname.Get(),
                        r.scope_name.Get().substr(0, 20), r.trigword.Get()});
    }
    // SortMacros returns 1-based macro numbers, the same form as the default order, so the
    // printing loop serves both cases.
    order = management::SortMacros(fields, strings);
  }
  for (int n : order) {
    // n is 1-based, so macro 1 is records[0].
    const auto& r = contents.records[static_cast<size_t>(n - 1)];
    const auto activation = static_cast<uint16_t>(r.activation.Get());
    const auto scope = static_cast<uint16_t>(r.scope.Get());
    // Activation and scope are turned into the dialog's words first, and every text goes through
    // DisplayText to become UTF-8.
    std::cout << n << '\t' << DisplayText(management::ActivationText(activation, r.trigword.Get()))
              << '\t' << DisplayText(r.nickname.Get()) << '\t'
              << DisplayText(management::ScopeText(scope, r.scope_name.Get())) << '\t'
              << (r.active ? "Yes" : "No") << '\n';
  }
  // Reported after the list, so the complete records still appear; the partial bytes form no line.
  if (contents.trailing_bytes > 0) {
    std::cerr << "qlx list: warning: " << *path << " ends in an incomplete record of "
              << contents.trailing_bytes << " bytes, not listed\n";
  }
  // Flushes before checking the stream, so a failed write of buffered output still gives the
  // failure exit code.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "qlx list: cannot write the list\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillomat::cli
