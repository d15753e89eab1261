/*
 * Backs the Appearance dialog. FormShow turns the stored column widths and the speed-button choice
 * into control text, and the font callbacks change only the dialog's own font copies.
 * OkButtonClick checks all three typed widths before writing anything, so the settings record
 * changes only on a successful Ok, which also sets accepted_.
 */
#include "management/appearance.h"

#include <array>

namespace quillomat::management {

namespace {

// A whole number above 0 of at most four digits, as typed (blanks around it allowed).
std::optional<int> Width(const std::string& typed) {
  const std::string text = platform::Trimmed(typed);
  // The length is checked before parsing, so at most four digits are ever added up and the value
  // cannot overflow; for example " 0120 " trims to "0120" and parses to 120.
  if (text.empty() || text.size() > static_cast<size_t>(TDoAppear::kMaxWidthLength)) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // A text of zeros, such as "000", adds up to 0 and is refused.
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

AppearanceControls TDoAppear::FormShow() const {
  return {std::to_string(settings_.col1_width), std::to_string(settings_.col2_width),
          std::to_string(settings_.col3_width), settings_.use_speed};
}

void TDoAppear::GridFontChosen(const startup::FontDescriptor& chosen) {
  grid_font_ = chosen;
  grid_font_.italic = grid_font_.underline = grid_font_.strikeout = false;
}

std::optional<platform::FormRefusal> TDoAppear::OkButtonClick(const AppearanceControls& c) {
  const std::array<const std::string*, 3> typed = {&c.width1, &c.width2, &c.width3};
  std::array<int, 3> widths{};
  // Widths are parsed in order 1 to 3. The first bad one names its field ("width1".."width3") and
  // returns before any setting is touched.
  for (size_t i = 0; i < typed.size(); ++i) {
    const std::optional<int> width = Width(*typed[i]);
    if (!width)
      return platform::FormRefusal{"Error", kInvalidWidth, "width" + std::to_string(i + 1)};
    widths[i] = *width;
  }
  settings_.col1_width = widths[0];
  settings_.col2_width = widths[1];
  settings_.col3_width = widths[2];
  settings_.use_speed = c.speed_buttons;
  settings_.grid_font = grid_font_;
  settings_.grid_title_font = grid_title_font_;
  accepted_ = true;
  return std::nullopt;
}

}  // namespace quillomat::management
