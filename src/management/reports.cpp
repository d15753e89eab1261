/*
 * Builds the two reports of a list of macros: a CR LF text file of chosen lines per macro, and the
 * positions of a printed three-column list. TDoOutput keeps the checks accepted by OkButtonClick,
 * and SaveTo turns its rows into text with MacroReportLines and MacroReportText before writing
 * that text to a file. For printing, PrintRowOf reduces each macro to three strings.
 * LayoutMacroList then measures every string with the caller's measure function, widens the sizes
 * by TimesOnePointOne and places each text on numbered pages.
 */
#include "management/reports.h"

#include <algorithm>

#include "activation/scheduler.h"
#include "management/macro_list_text.h"
#include "platform/durable_file.h"
#include "platform/message_boxes.h"

namespace quillomat::management {

namespace {

// Printed nicknames are cut to their first 100 characters (bytes); shorter ones stay as they are.
constexpr size_t kMaxPrintedNickname = 100;

uint16_t ScopeOf(const store::MacroRecord& macro) {
  return static_cast<uint16_t>(macro.scope.Get());
}

uint16_t ActivationOf(const store::MacroRecord& macro) {
  return static_cast<uint16_t>(macro.activation.Get());
}

// "Timed Macro", "Trigword: NAME", or the hot key's name.
std::string ReportActivation(const store::MacroRecord& macro) {
  const uint16_t activation = ActivationOf(macro);
  if (activation == store::kTrigwordMacro) return "Trigword: " + macro.trigword.Get();
  // Every activation other than a trigword, timed ones included, is named by ActivationText with
  // an empty second argument.
  return ActivationText(activation, "");
}

}  // namespace

std::optional<platform::FormRefusal> TDoOutput::OkButtonClick(const OutputChecks& checks) {
  // A refusal leaves checks_ as it was, so SaveTo would still use the earlier (at first all-true)
  // checks.
  if (!checks.hot_key && !checks.name && !checks.window && !checks.text) {
    return platform::FormRefusal{platform::kErrorTitle, kNothingChecked, kHotKeyField};
  }
  // SaveTo reads checks_ whatever this returned; if this is never called, the defaults (all true)
  // are used.
  checks_ = checks;
  return std::nullopt;
}

std::optional<platform::FormRefusal> TDoOutput::SaveTo(const std::string& path) {
  const std::string text = MacroReportText(rows_, checks_);
  // written_ is overwritten on each call, so a failed second save clears an earlier success.
  written_ = platform::ReplaceFileAtomically(
      path, [&text](int fd) { return platform::WriteAll(fd, text.data(), text.size()); });
  if (written_) return std::nullopt;
  return platform::FormRefusal{platform::kErrorTitle, kCannotCreateTextFile, ""};
}

std::vector<std::string> MacroReportLines(const store::MacroRecord& macro,
                                          const OutputChecks& checks) {
  const uint16_t scope = ScopeOf(macro);
  const uint16_t activation = ActivationOf(macro);
  // A system macro gets "Icon: (None)" whatever icon name is stored, and never gets a "Text: "
  // line.
  const bool system = scope == store::kScopeSystem;
  std::vector<std::string> lines;
  if (checks.icon) {
    const std::string icon = macro.icon_name.Get();
    if (system) {
      lines.push_back("Icon: (None)");
    } else if (icon == "MAIN") {
      lines.push_back("Icon: (Default Icon)");
    } else if (icon == "MENU") {
      lines.push_back("Icon: (Default Menu Icon)");
    } else {
      lines.push_back("Icon: " + icon);
    }
  }
  if (checks.hot_key) {
    // Timed and trigword macros get no "Hot Key: " prefix: "Trigword: abc" against "Hot Key: "
    // plus the key's name.
    if (activation == store::kTimedMacro || activation == store::kTrigwordMacro) {
      lines.push_back(ReportActivation(macro));
    } else {
      lines.push_back("Hot Key: " + ReportActivation(macro));
    }
  }
  if (checks.name) lines.push_back("Name: " + macro.nickname.Get());
  if (checks.window) {
    // Only the program and window lines use this ending.
    const std::string ending = macro.top_most_only ? ", Top Most Only" : ", If Active";
    switch (scope) {
      case store::kScopeGlobal:
        lines.push_back("Scope: GLOBAL");
        break;
      case store::kScopeProgram:
        lines.push_back("Program: " + macro.scope_name.Get() + ending);
        break;
      case store::kScopePopupMenu:
        lines.push_back("Scope: Popup Menu");
        break;
      case store::kScopeSystem:
        lines.push_back("Scope: SYSTEM");
        break;
      default:  // a window, and any value no other scope has, as the list shows it
        lines.push_back("Window: " + macro.scope_name.Get() + ending);
        break;
    }
  }
  // A schedule line is written only for timed macros, even when Schedule is checked.
  if (checks.schedule && activation == store::kTimedMacro) {
    lines.push_back("Schedule: " + activation::GetSched(macro));
  }
  if (checks.text && scope != store::kScopePopupMenu && !system) {
    lines.push_back("Text: " + macro.Text());
  }
  return lines;
}

std::string MacroReportText(const std::vector<store::MacroRecord>& rows,
                            const OutputChecks& checks) {
  std::string text;
  for (const auto& macro : rows) {
    // A macro whose checks give it no lines still adds the empty line, so two macros of two lines
    // each give six CR LF pairs.
    for (const std::string& line : MacroReportLines(macro, checks)) text += line + "\r\n";
    text += "\r\n";
  }
  return text;
}

PrintRow PrintRowOf(const store::MacroRecord& macro) {
  const uint16_t scope = ScopeOf(macro);
  std::string scope_text = ScopeText(scope, macro.scope_name.Get());
  // Program, window and unknown scopes get the suffix; the text report's ", If Active" is " (If
  // Running)" here.
  if (scope != store::kScopeGlobal && scope != store::kScopePopupMenu &&
      scope != store::kScopeSystem) {
    scope_text += macro.top_most_only ? " (Top Most Only)" : " (If Running)";
  }
  return {ReportActivation(macro), macro.nickname.Get().substr(0, kMaxPrintedNickname), scope_text};
}

int TimesOnePointOne(int size) {
  // In tenths, so that a half is exact: 15 gives 16.5, which rounds to 16.
  const int tenths = 11 * size;
  int whole = tenths / 10;
  const int rest = tenths % 10;
  // Halves go to the even neighbour: 25 gives 275 tenths, whole 27 (odd), so 28; 15 gives 165
  // tenths, whole 16 (even), so 16.
  if (rest > 5 || (rest == 5 && whole % 2 == 1)) ++whole;
  return whole;
}

PrintLayout LayoutMacroList(const std::string& macro_file, const std::vector<PrintRow>& rows,
                            int page_width, int page_height, int copies, const MeasureFn& measure) {
  PrintLayout layout;
  // A 1700 by 2200 page gives left 100, top 100 and limit 2000.
  const int left = page_width / 17;
  const int top = page_height / 22;
  const int limit = page_height - 2 * top;
  // Maximums over all rows, so every row shares one spacing and one column width; with no rows all
  // three stay 0.
  int height = 0, activation_width = 0, nickname_width = 0;
  for (const PrintRow& row : rows) {
    const TextSize activation = measure(row.activation);
    const TextSize nickname = measure(row.nickname);
    height = std::max({height, activation.height, nickname.height});
    activation_width = std::max(activation_width, activation.width);
    nickname_width = std::max(nickname_width, nickname.width);
  }
  // Tallest text 20 gives a spacing of 22, so rows never touch.
  layout.line_height = TimesOnePointOne(height);
  layout.activation_width = TimesOnePointOne(activation_width);
  layout.nickname_width = TimesOnePointOne(nickname_width);

  // A page is begun only when something is drawn on it, so a last row past the limit leaves
  // no empty page behind.
  int page = -1;
  bool new_page = true;
  auto draw = [&](int x, int y, const std::string& text) {
    if (new_page) {
      ++page;
      new_page = false;
    }
    layout.items.push_back({page, x, y, text});
  };
  // A copies value below 1 still prints one copy.
  for (int copy = 0; copy < std::max(copies, 1); ++copy) {
    new_page = true;
    draw(left, top, "Macro File: " + macro_file);
    int k = 2;
    for (const PrintRow& row : rows) {
      const int y = k * layout.line_height + top;
      draw(left, y, row.activation);
      draw(left + layout.activation_width, y, row.nickname);
      draw(left + layout.activation_width + layout.nickname_width, y, row.scope);
      // The row is drawn before the test, so it stays on the page it passed the limit on; k = 0
      // puts the next row at the top margin of a page that has no heading.
      if (y > limit) {
        new_page = true;
        k = 0;
      } else {
        ++k;
      }
    }
  }
  // page is the last page begun, so an empty row list with two copies gives 2 pages, each holding
  // only the heading.
  layout.pages = page + 1;
  return layout;
}

}  // namespace quillomat::management
