/*
 * Implements "qlx load": it builds a macro file from the text that "qlx dump" writes. The dump is
 * read whole from a file or standard input, capped at kMaxDumpBytes, and parsed by ParseDump into
 * records. Those records are serialized one fixed-size record after another into a replacement of
 * the target file. Parse faults are reported with their line when one is known, and nothing is
 * written. A dump of more records than the program loads is still written in full, with a warning.
 */
#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/text_form.h"
#include "platform/durable_file.h"
#include "platform/outside_file.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

namespace {

// A dump of 500 macros whose texts are all escapes or line breaks is about 31 MB; twice that
// leaves room for comments and for files beyond 500 macros, and bounds what a wrong file (a
// device, a disk image) can cost.
constexpr size_t kMaxDumpBytes = 64 * 1024 * 1024;

constexpr char kUsage[] =
    "usage: qlx load TEXT-FILE FILE\n\n"
    "Writes the macro file FILE from the text that \"qlx dump\" writes (TEXT-FILE \"-\" reads\n"
    "standard input); \"qlx dump --help\" describes the text. The first line that is not blank\n"
    "or a comment (# ...) must be \"qlx-dump 1\"; the macros are the [macro] sections in their\n"
    "order (or [record N] sections, whose N must be their place). Names and numbers are both\n"
    "read, in any case. A popup menu's quoted names are looked up among the nicknames and\n"
    "labels of all sections. Text with a fault (with its line), a name that no section or\n"
    "several sections have, an empty text and text that is not a dump are refused and nothing\n"
    "is written. FILE is replaced as a whole: the new content is written beside it and renamed\n"
    "over it, keeping its permissions.\n";

}  // namespace

int RunLoad(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  // Exactly two arguments, neither an option; a lone "-" is let through as the text file, meaning
  // standard input.
  if (args.size() != 2 || (args[0].size() > 1 && args[0][0] == '-') ||
      (args[1].size() > 1 && args[1][0] == '-')) {
    std::cerr << "qlx load: expected a text file and a macro file (qlx load --help)\n";
    return kExitUsage;
  }
  const std::string source = args[0] == "-" ? "standard input" : args[0];
  // Both readers stop at kMaxDumpBytes, so an oversized input is refused rather than parsed in
  // part.
  const platform::OutsideText text = args[0] == "-"
                                         ? platform::ReadAtMost(STDIN_FILENO, kMaxDumpBytes)
                                         : platform::ReadOutsideFile(args[0], kMaxDumpBytes);
  if (!text.ok()) {
    std::cerr << "qlx load: " << source << ": " << text.error
              << (text.status == platform::OutsideStatus::kTooLarge ? ", too large for a dump" : "")
              << "\n";
    return kExitFailure;
  }
  const ParsedDump parsed = ParseDump(text.bytes);
  if (!parsed.error.empty()) {
    std::cerr << "qlx load: ";
    // An error_line of 0 means the fault belongs to the text as a whole, so the source name is
    // shown instead of a line.
    if (parsed.error_line == 0) {
      std::cerr << source << ": ";
    } else {
      std::cerr << "line " << parsed.error_line << ": ";
    }
    std::cerr << parsed.error << "\n";
    return kExitFailure;
  }
  std::string error;
  // The lambda fills the new file from the open descriptor. Returning false on a short write makes
  // the replacement fail with the reason in error.
  const bool written = platform::ReplaceFileAtomically(
      args[1],
      [&](int fd) {
        // One buffer is reused, since each record serializes to exactly kMacroRecordSize bytes.
        uint8_t bytes[store::kMacroRecordSize];
        for (const auto& r : parsed.records) {
          r.ToBytes(bytes);
          if (!platform::WriteAll(fd, bytes, sizeof bytes)) return false;
        }
        return true;
      },
      &error);
  if (!written) {
    std::cerr << "qlx load: " << error << "\n";
    return kExitFailure;
  }
  // Checked only after a successful write: the extra records are in the file, but the program will
  // not load them.
  if (parsed.records.size() > static_cast<size_t>(store::kMaxMacros)) {
    std::cerr << "qlx load: warning: " << parsed.records.size()
              << " records written; the program loads the first " << store::kMaxMacros << "\n";
  }
  return kExitOk;
}

}  // namespace quillomat::cli
