#pragma once

// Where a command's macro text comes from: MACRO-TEXT, --text-file FILE, or
// --file FILE.QLX --macro N; the options that name it and the reading of it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/macro_record.h"

namespace quillomat::cli {

struct MacroSourceOptions {
  std::optional<std::string> text;  // MACRO-TEXT, as cp1252
  std::optional<std::string> text_file;
  std::optional<std::string> macro_file;
  std::optional<int> macro_number;
};

// What differs between the commands that take a macro source.
struct MacroSourceRules {
  // Reads the value of --macro; nullopt when it is no whole number.
  std::optional<int> (*whole_number)(const std::string& text);
  // A text file's final Ctrl+Z (the end mark that old editors write) is not part of the text.
  bool drop_final_ctrl_z = false;
};

// Takes args[i], which the command's own options left: --text-file, --file or --macro with
// its value (i then stands on the value), or MACRO-TEXT (any argument that is not an option,
// and every argument once only_text is set by "--"). Returns the usage problem, if any: a
// missing or bad value, an unknown option, a second MACRO-TEXT.
std::optional<std::string> TakeMacroSourceArg(const std::vector<std::string>& args, size_t& i,
                                              bool only_text, const MacroSourceRules& rules,
                                              MacroSourceOptions& options);

// The usage problem of the options once all are taken: not exactly one source, or --file
// without --macro (or the other way round).
std::optional<std::string> MacroSourceProblem(const MacroSourceOptions& options);

struct MacroSourceText {
  std::string text;  // cp1252 bytes, not yet cut to the macro limit
  // The record the text is from, when it is a macro file's; the command decides which kinds
  // of macro it refuses.
  std::optional<store::MacroRecord> record;
  std::string failure;  // when the source cannot be read: why, for standard error
};

// Reads the text of options that MacroSourceProblem() accepts. Only as much of a text file is
// read as can be played (the macro limit and a little more, so that a cut is seen); a FIFO, a
// device or a directory is refused.
MacroSourceText ReadMacroSource(const MacroSourceOptions& options, const MacroSourceRules& rules);

}  // namespace quillomat::cli
