#pragma once

// Macro text as a script, one command per line, and the way back. A line is its display text
// (leading blanks are indentation) and the record of its values; the editor tells lines apart
// by the command name that the un-indented text starts with, so the display texts here are
// what both directions agree on.

#include <string>
#include <string_view>
#include <vector>

#include "language/script_records.h"

namespace quillomat::language {

// Display texts are at most this long; longer ones are cut (the record keeps the full values).
inline constexpr size_t kMaxDisplayText = 255;
// What "Text: " shows of a run, and the run length above which "..." follows.
inline constexpr size_t kTextShown = 50;
inline constexpr size_t kTextShownWhole = 53;
// The same for remarks (and web addresses set through their dialog).
inline constexpr size_t kRemarkShown = 40;
inline constexpr size_t kRemarkShownWhole = 43;
inline constexpr int kIndentStep = 3;

struct ScriptLine {
  std::string text;
  ScriptParams params;
  // The token exactly as it stood in the macro text the line was read from; empty for lines
  // made through a dialog. Written back in place of the normalised token inside a clipboard
  // copy, whose characters go on the clipboard as they are, and only while it still reads as
  // `params` (so a line changed through its dialog needs no care).
  std::string source;
  bool operator==(const ScriptLine&) const = default;
};

// Lines made by reading macro text show a few things shorter than lines made or changed
// through a command dialog: a window command for the current window (" - Current Win" against
// " - Current Window"), an "Activate or Launch" line (only the program against the title and
// the program), and a web address (whole against cut at 40 characters).
enum class LineOrigin { kMacroText, kDialog };

// The display text of a line of `command` (1..50) holding `params`, without indentation. The
// record decides the kind where it carries one (a window record's action, a mouse record's
// action, ...); `command` matters only for the plain string record (macro file, text file, web
// site, FTP address, remark). A record that does not belong to the command shows the name.
std::string DisplayText(int command, const ScriptParams& params,
                        LineOrigin origin = LineOrigin::kMacroText);

// The command of a line: the first name 1..50, in table order, that its text starts with once
// the indentation is taken off; 0 when none does.
int IdentifyLine(std::string_view text);

// The script of a macro text, one line per command, literal characters and key tokens
// gathered into Text lines. Reads the whole view (the caller passes the macro's text, which
// ends at its NUL). Never fails: what no command reads stays literal text.
std::vector<ScriptLine> BuildTheScript(std::string_view macro_text);

// Rewrites the indentation of every line: the bodies of repeats, clipboard copies and held
// modifier keys move in by kIndentStep blanks; an end without its start only brings the indent
// back to 0. The lines keep their records and their order, so a selected index stays valid.
void SetIndents(std::vector<ScriptLine>& lines);

// The token a line of `command` writes for `params`: numbers zero padded to their columns,
// the current window written as "CURRENT" in quotes, a date always in its long form, a Text
// line's run unchanged. "" when the record does not belong to the command or the command is
// not a script command.
std::string EncodeLine(int command, const ScriptParams& params);

// The macro text of a whole script: every line identified by its text and written from its
// record, in order, with nothing between them (tokens between "<BEGCLIP>" and "<ENDCLIP>" as
// they were read). Not cut to the macro limit.
std::string EncodeScript(const std::vector<ScriptLine>& lines);

// What the script editor's "&Ok" stores: the script's macro text cut to 5000 characters;
// `truncated` says that it was cut (the editor then shows the size message).
struct StoredScript {
  std::string text;
  bool truncated = false;
};
StoredScript ScriptToStoredText(const std::vector<ScriptLine>& lines);

// Pieces of the display texts that the command dialogs show as well.
std::string PlaybackSpeedText(double factor);       // ": 2 Times Faster Than Normal"
std::string DateOffsetText(bool future, int days);  // " (7 days in past)", "" for 0 days
std::string FileNamePart(std::string_view path);    // after the last "\" or "/"

}  // namespace quillomat::language
