/*
 * Turns the values typed and chosen in the mouse, size-or-position, system-command,
 * activate/launch, pause and key-state dialogs into a macro command token and the record saved
 * with it, or into a refusal naming the control to focus. Each OkButtonClick checks its fields in
 * order and returns at the first refusal. It then builds the token from fixed prefixes and
 * zero-padded numbers, rejects tokens carrying free text that grow past 255 characters, and hands
 * token and record to SetResult. Defaults and FromRecord fill the controls, and most FromRecord
 * map out-of-range codes to a default choice. The window-picker helpers gather desktop window
 * titles, and program paths found on $PATH, for the dialogs' lists.
 */
#include "language/window_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "platform/files.h"

namespace quillomat::language {

namespace {

namespace fs = std::filesystem;

// Each char goes through unsigned char, because std::tolower on a negative char value is
// undefined.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Sorted without regard to case (ties in plain order), each text once.
std::vector<std::string> SortedOnce(std::vector<std::string> texts) {
  // Ties in the case-blind order fall back to plain order, so "Abc" sorts before "abc". Exact
  // duplicates end up next to each other, so unique below drops them, while "Abc" and "abc" both
  // stay.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

// std::filesystem::status follows links, and the error_code form turns a missing path into false
// instead of throwing. Any one of the owner, group or others exec bits counts, whoever runs the
// program.
bool IsExecutableFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & exec) != fs::perms::none;
}

// A whole number within [min, max].
std::optional<int> NumberIn(const std::string& text, int min, int max) {
  // Both text that WholeNumber rejects and a value outside the range give nullopt; for example
  // "1000" against a max of 999 is refused.
  const std::optional<int> value = WholeNumber(text);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

bool HasClosingBracket(const std::string& text) { return text.find('>') != std::string::npos; }

std::string WindowName(const WindowChoice& window) {
  // With "current window" ticked, the typed title is ignored in favour of kCurrentWindow.
  return window.current_window ? std::string(kCurrentWindow) : Trimmed(window.title);
}

// The checks of the "Window" panel.
std::optional<FormRefusal> CheckWindow(const WindowChoice& window) {
  // A title left in the box is not checked while the current window is chosen, so it cannot block
  // the command.
  if (window.current_window) return std::nullopt;
  const std::string title = Trimmed(window.title);
  if (title.empty()) return DialogError(kNoWindowTitle, "title");
  if (HasClosingBracket(title)) return DialogError(kClosingBracket, "title");
  return std::nullopt;
}

std::optional<FormRefusal> CheckLength(const std::string& token, const char* field) {
  // A token of exactly 255 characters passes; 256 is refused.
  if (token.size() > kMaxResultToken) return DialogError(kCommandTooLong, field);
  return std::nullopt;
}

}  // namespace

// --- the window picker ---------------------------------------------------------------------

std::vector<std::string> WindowTitles(const std::vector<platform::WindowInfo>& windows) {
  std::vector<std::string> titles;
  for (const auto& w : windows) {
    // Whitespace-only titles are skipped, but kept titles go into the list untrimmed.
    if (!Trimmed(w.title).empty()) titles.push_back(w.title);
  }
  return SortedOnce(std::move(titles));
}

std::string FindOnSearchPath(const std::string& name, const std::string& search_path) {
  // A name that contains "/" is never searched, so only bare file names are looked up.
  if (name.empty() || name.find('/') != std::string::npos) return "";
  // The name as written is tried in every folder before its lower-case form, so an exact match in
  // a late folder wins over a lower-case one in an early folder.
  for (const std::string& candidate : {name, Lower(name)}) {
    size_t start = 0;
    // The "<=" also visits the empty entry after a trailing ":". For "/bin:" the entries are
    // "/bin" and then "", and an empty search_path yields one empty entry that is skipped.
    while (start <= search_path.size()) {
      size_t end = search_path.find(':', start);
      if (end == std::string::npos) end = search_path.size();
      const std::string folder = search_path.substr(start, end - start);
      // An empty entry means the current folder, which a launch later need not share.
      if (!folder.empty() && folder.front() == '/') {
        const fs::path path = fs::path(folder) / candidate;
        if (IsExecutableFile(path)) return path.string();
      }
      // This steps past the ":" and, after the last entry, past the end, which ends the loop.
      start = end + 1;
    }
  }
  return "";
}

std::vector<std::string> ProgramPaths(const std::vector<platform::WindowInfo>& windows,
                                      const std::vector<std::string>& running,
                                      const ProgramFinder& find) {
  // The set drops repeated names and keeps them ordered, so find runs once per distinct name.
  std::set<std::string> names;
  for (const auto& w : windows) {
    if (!w.program.empty()) names.insert(w.program);
  }
  names.insert(running.begin(), running.end());
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (std::string path = find(name); !path.empty()) paths.push_back(std::move(path));
  }
  // Different names can resolve to the same file, such as "FOO" and "foo", so the paths are
  // deduplicated again.
  return SortedOnce(std::move(paths));
}

WindowChoices WindowChoices::FromDesktop(platform::Windows& windows,
                                         platform::Processes& processes) {
  const std::vector<platform::WindowInfo> top_level = windows.TopLevel();
  // With PATH unset, the search path is empty and the programs list comes back empty.
  const char* path = std::getenv("PATH");
  const std::string search_path = path ? path : "";
  return {WindowTitles(top_level),
          ProgramPaths(top_level, processes.RunningPrograms(), [&](const std::string& name) {
            return FindOnSearchPath(name, search_path);
          })};
}

// --- "Mouse Commands" ------------------------------------------------------------------------

namespace {

// Action 14 gives the <WFW: token and 15 the <WBW: one.
bool IsWheel(int action) { return action == 14 || action == 15; }

// Indexed by action minus 2: action 2 is "<LCLK>" and 13 is "<MUP>", twelve entries for codes 2 to
// 13.
constexpr const char* kButtonTokens[] = {"<LCLK>", "<LDCLK>", "<LDN>", "<LUP>",
                                         "<RCLK>", "<RDCLK>", "<RDN>", "<RUP>",
                                         "<MCLK>", "<MDCLK>", "<MDN>", "<MUP>"};

}  // namespace

MouseControls TDoMouse::Defaults() { return {1, false, "0", "0", "1"}; }

MouseControls TDoMouse::FromRecord(const TMouseRec& record) {
  MouseControls c = Defaults();
  // A code outside 1..15 falls back to 1, the move.
  c.action = record.action >= 1 && record.action <= 15 ? record.action : 1;
  c.window_relative = record.window_relative;
  c.x = std::to_string(record.x);
  c.y = std::to_string(record.y);
  // A click keeps no wheel count; the box then offers the usual one notch.
  if (record.wheel_clicks > 0) c.wheel_clicks = std::to_string(record.wheel_clicks);
  return c;
}

std::optional<FormRefusal> TDoMouse::OkButtonClick(const MouseControls& c) {
  TMouseRec values;
  values.action = c.action;
  values.window_relative = c.window_relative;
  std::string token;
  if (IsWheel(c.action)) {
    // Three digits are all the token has room for.
    const std::optional<int> clicks = NumberIn(c.wheel_clicks, 1, 999);
    if (!clicks) return DialogError(kInvalidWheelClicks, "wheel_clicks");
    values.wheel_clicks = *clicks;
    // Seven notches with action 14 give "<WFW:007>".
    token = (c.action == 14 ? "<WFW:" : "<WBW:") + ZeroPadded(*clicks, 3) + ">";
  } else if (c.action == 1) {
    // Window-relative x 640 and y 48 give "<MMW:00640,00048>".
    const std::optional<int> x = NumberIn(c.x, 0, kMaxCoordinate);
    if (!x) return DialogError(kInvalidX, "x");
    const std::optional<int> y = NumberIn(c.y, 0, kMaxCoordinate);
    if (!y) return DialogError(kInvalidY, "y");
    values.x = *x;
    values.y = *y;
    token =
        (c.window_relative ? "<MMW:" : "<MMS:") + ZeroPadded(*x, 5) + "," + ZeroPadded(*y, 5) + ">";
  } else if (c.action >= 2 && c.action <= 13) {
    // Button tokens carry no values, so the record keeps TMouseRec's defaults for x, y and the
    // wheel.
    token = kButtonTokens[c.action - 2];
  } else {
    return std::nullopt;  // no option chosen: nothing to write
  }
  SetResult(std::move(token), values);
  return std::nullopt;
}

// --- "Size or Position a Window" ---------------------------------------------------------------

SizeItControls TDoSizeIt::Defaults() { return {{false, ""}, 1, "", ""}; }

// Any kind other than 2 is shown as a resize.
SizeItControls TDoSizeIt::FromRecord(const TSizePosRec& record) {
  return {{record.current_window, record.title},
          record.kind == 2 ? 2 : 1,
          std::to_string(record.first),
          std::to_string(record.second)};
}

std::optional<FormRefusal> TDoSizeIt::OkButtonClick(const SizeItControls& c) {
  // The window is checked before the numbers, so a missing title gets the focus first.
  if (auto refusal = CheckWindow(c.window)) return refusal;
  const bool resize = c.kind != 2;
  // Four digits each are all the token has room for.
  const std::optional<int> first = NumberIn(c.first, resize ? 10 : 0, 9999);
  if (!first) return DialogError(resize ? kInvalidWidth : kInvalidLeft, "first");
  const std::optional<int> second = NumberIn(c.second, resize ? 30 : 0, 9999);
  if (!second) return DialogError(resize ? kInvalidHeight : kInvalidTop, "second");
  std::string token = (resize ? "<WSIZE:" : "<WPOS:") + ZeroPadded(*first, 4) + "," +
                      ZeroPadded(*second, 4) + WindowName(c.window) + ">";
  // The title has no length limit of its own, so only the built token's length catches a title
  // that is too long; the refusal focuses the title.
  if (auto refusal = CheckLength(token, "title")) return refusal;
  SetResult(std::move(token),
            {Trimmed(c.window.title), resize ? 1 : 2, c.window.current_window, *first, *second});
  return std::nullopt;
}

// --- "System Commands" ---------------------------------------------------------------------------

namespace {

constexpr const char* kWindowCommandTokens[] = {
    "<WMAX:", "<WMIN:", "<WRES:", "<WCLS:", "<WHIDE:", "<WSHOW:", "<WSHUT:"};

}  // namespace

SystemCommandControls TDoSystemCommand::Defaults() { return {1, {false, ""}}; }

SystemCommandControls TDoSystemCommand::FromRecord(const TWindowRec& record) {
  // A code outside 1..7 shows as 1, maximise.
  return {record.action >= 1 && record.action <= 7 ? record.action : 1,
          {record.current_window, record.title}};
}

std::optional<FormRefusal> TDoSystemCommand::OkButtonClick(const SystemCommandControls& c) {
  if (auto refusal = CheckWindow(c.window)) return refusal;
  // Clamped again because the controls can hold any code; an invalid code writes a maximise.
  const int action = c.action >= 1 && c.action <= 7 ? c.action : 1;
  // Action 4 on "Notes" gives "<WCLS:Notes>".
  std::string token = kWindowCommandTokens[action - 1] + WindowName(c.window) + ">";
  if (auto refusal = CheckLength(token, "title")) return refusal;
  SetResult(std::move(token), {Trimmed(c.window.title), action, c.window.current_window});
  return std::nullopt;
}

// --- "Activate/Launch Program" -------------------------------------------------------------------

ActiveControls TDoActive::Defaults() { return {4, "", "", "", ""}; }

ActiveControls TDoActive::FromRecord(const TLaunchRec& record) {
  // An unknown kind shows as 4, and the wait is shown as its decimal text.
  return {record.kind >= 1 && record.kind <= 4 ? record.kind : 4, record.title, record.program,
          record.parameters, std::to_string(record.wait_seconds)};
}

const char* TDoActive::FirstField(const ActiveControls& c) {
  // A launch-only command uses no title, so the program box gets the focus.
  return c.action == 2 ? "program" : "title";
}

std::optional<FormRefusal> TDoActive::OkButtonClick(const ActiveControls& c) {
  const int action = c.action >= 1 && c.action <= 4 ? c.action : 4;
  // Action 1 only activates and 2 only launches; 3 and 4 do both, so they check title and program
  // alike.
  const bool activates = action != 2, launches = action != 1;
  TLaunchRec values;
  values.kind = action;
  if (activates) {
    values.title = Trimmed(c.title);
    if (values.title.empty()) return DialogError(kNoTitleEntry, "title");
    if (HasClosingBracket(values.title)) return DialogError(kClosingBracket, "title");
  }
  std::string token;
  if (launches) {
    values.program = platform::ShortPath(Trimmed(c.program));
    // An empty result here, after ShortPath, is refused as a missing program.
    if (values.program.empty()) return DialogError(kProgramMissing, "program");
    if (HasClosingBracket(values.program)) return DialogError(kClosingBracket, "program");
    values.parameters = Trimmed(c.parameters);
    if (HasClosingBracket(values.parameters)) return DialogError(kClosingBracket, "parameters");
    const std::string delay = Trimmed(c.delay);
    // Two digits are all the token has room for.
    const std::optional<int> seconds = delay.empty() ? 0 : NumberIn(delay, 0, 99);
    if (!seconds) return DialogError(kNegativeDelay, "delay");
    std::string program = values.program;
    if (!values.parameters.empty()) program += std::string(kParamSeparator) + values.parameters;
    // A plain launch ignores the delay and leaves wait_seconds at the record's default.
    if (action == 2) {
      token = "<LAUNCH:" + program + ">";
    } else {
      values.wait_seconds = *seconds;
      // Action 3 with 5 seconds, "Mail" and "/usr/bin/mail" gives
      // "<LAUNCHNO:05Mail<LAUNCH:/usr/bin/mail>".
      token = (action == 3 ? "<LAUNCHNO:" : "<LAUNCHYES:") + ZeroPadded(*seconds, 2) +
              values.title + "<LAUNCH:" + program + ">";
    }
  } else {
    token = "<ACTIVATE:" + values.title + ">";
  }
  // When a launch is included, a token that is too long focuses the program, otherwise the title.
  if (auto refusal = CheckLength(token, launches ? "program" : "title")) return refusal;
  SetResult(std::move(token), std::move(values));
  return std::nullopt;
}

// --- "Pause Window" ------------------------------------------------------------------------------

PausePosControls TDoPausePos::Defaults() { return {2, "0", "0", ""}; }

PausePosControls TDoPausePos::FromRecord(const TPauseRec& record) {
  // Any kind other than 1 shows as the complex pause.
  return {record.kind == 1 ? 1 : 2, std::to_string(record.top), std::to_string(record.left),
          record.message};
}

std::optional<FormRefusal> TDoPausePos::OkButtonClick(const PausePosControls& c) {
  // A basic pause ignores the position and message and writes a zeroed record.
  if (c.kind == 1) {
    SetResult("<PAUSE>", {1, 0, 0, ""});
    return std::nullopt;
  }
  // Three digits each are all the token has room for.
  const std::optional<int> top = NumberIn(c.top, 0, 999);
  if (!top) return DialogError(kInvalidPauseTop, "top");
  const std::optional<int> left = NumberIn(c.left, 0, 999);
  if (!left) return DialogError(kInvalidPauseLeft, "left");
  std::string message = Trimmed(c.message);
  if (HasClosingBracket(message)) return DialogError(kClosingBracket, "message");
  // Top 120, left 40 and "Check" give "<PAUSE:120,040Check>".
  std::string token = "<PAUSE:" + ZeroPadded(*top, 3) + "," + ZeroPadded(*left, 3) + message + ">";
  if (auto refusal = CheckLength(token, "message")) return refusal;
  SetResult(std::move(token), {2, *left, *top, std::move(message)});
  return std::nullopt;
}

// --- "Keys Up Or Down" ---------------------------------------------------------------------------

std::optional<FormRefusal> TDoKeyUpDown::OkButtonClick(const KeyUpDownControls& c) {
  static constexpr const char* kTokens[] = {"<CTLD>", "<CTLU>", "<ALTD>", "<ALTU>",
                                            "<SHFD>", "<SHFU>", "<WIND>", "<WINU>"};
  // Codes outside 1..8, including 0 for none chosen, write an empty token and a default record.
  if (c.code < 1 || c.code > 8) {
    SetResult("", {});
  } else {
    SetResult(kTokens[c.code - 1], {c.code});
  }
  return std::nullopt;
}

}  // namespace quillomat::language
