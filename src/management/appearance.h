#pragma once

#include <optional>
#include <string>

#include "platform/forms.h"
#include "startup/settings.h"

namespace quillomat::management {

inline constexpr char kInvalidWidth[] = "Invalid width specified.";

// The controls of "Appearance": the three column widths as typed, and the choice between the
// tool bar ("&Speed Buttons") and the button panel ("&Lettered Buttons").
struct AppearanceControls {
  std::string width1, width2, width3;
  bool speed_buttons = false;

  bool operator==(const AppearanceControls&) const = default;
};

// "Appearance": the main window's list columns, command surface and list fonts. It works on
// copies of the two grid fonts until "&Ok".
class TDoAppear {
 public:
  static constexpr char kCaption[] = "Appearance";
  static constexpr int kMaxWidthLength = 4;

  explicit TDoAppear(startup::SettingsRecord& settings)
      : settings_(settings),
        grid_font_(settings.grid_font),
        grid_title_font_(settings.grid_title_font) {}

  AppearanceControls FormShow() const;
  // The fonts the dialog holds now (what the font dialogs start from).
  const startup::FontDescriptor& grid_font() const { return grid_font_; }
  const startup::FontDescriptor& grid_title_font() const { return grid_title_font_; }
  // "&Grid Font": the chosen font keeps bold but neither italic, underline nor strike-out.
  void GridFontChosen(const startup::FontDescriptor& chosen);
  // "Grid &Title Font": the chosen font as it is.
  void GridTitleFontChosen(const startup::FontDescriptor& chosen) { grid_title_font_ = chosen; }
  // "&Ok": each width a whole number above 0 (checked in order), else the refusal and
  // nothing is stored; then the widths, "Use Speed" and both fonts go into the settings.
  std::optional<platform::FormRefusal> OkButtonClick(const AppearanceControls& controls);
  bool accepted() const { return accepted_; }

 private:
  startup::SettingsRecord& settings_;
  startup::FontDescriptor grid_font_;
  startup::FontDescriptor grid_title_font_;
  bool accepted_ = false;
};

}  // namespace quillomat::management
