#pragma once

// "Build Macro Menu": the menu of a Popup Menu macro put together from the other macros, its
// display choices, icon and tray option. The logic of the dialog, apart from its widgets.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activation/popup_menu.h"
#include "management/direct_editors.h"
#include "platform/forms.h"
#include "store/macro_record.h"

namespace quillomat::management {

inline constexpr char kNoMacroSelected[] = "No macro selected.  Please select one.";
inline constexpr char kMenuResetIcon[] = "Reset icon to program default?";
inline constexpr char kMenuQuickInfoTitle[] = "Quick Info";

// The sizes of "Icon Size", in the order of the third option character "0".."4".
inline constexpr int kMenuIconSizes[] = {16, 24, 32, 48, 64};

struct BuildMenuControls {
  std::string nickname;
  bool tray = false;  // "&Place in System Tray"
  activation::MenuShowMode show = activation::MenuShowMode::kNicknameAndScope;
  int icon_size = 0;  // position in kMenuIconSizes

  bool operator==(const BuildMenuControls&) const = default;
};

// One row of either list: the macro it carries and its three columns.
struct BuildMenuRow {
  int number = 0;
  std::string activation;  // "Timed Macro", the Trigword or the hot key's name
  std::string nickname;
  std::string scope;  // "GLOBAL", "Popup Menu" or the scope name
};

// Which buttons can be pressed.
struct BuildMenuButtons {
  bool add = false, insert_before = false, insert_after = false;
  bool remove = false, up = false, down = false;

  bool operator==(const BuildMenuButtons&) const = default;
};

class TDoBuildMenu {
 public:
  static constexpr char kCaption[] = "Build Macro Menu";
  static constexpr char kHelpKeyword[] = "Build Macro Menu";

  using ReadMacroFn = std::function<bool(int number, store::MacroRecord& record)>;

  // record: the working record (modify: the menu to change; saved into it by Ok). heading: the
  // hot key's name. count: the macros in the file, read through read. icons_dir: the Icons
  // folder.
  TDoBuildMenu(store::MacroRecord& record, bool modify, std::string heading, ReadMacroFn read,
               int count, std::string icons_dir);

  const std::string& heading() const { return heading_; }
  const BuildMenuControls& FormShow() const { return shown_; }

  // Macro numbers in list order, and the selected row of each list (-1: none).
  const std::vector<int>& available() const { return available_; }
  const std::vector<int>& menu() const { return menu_; }
  int available_row() const { return available_row_; }
  int menu_row() const { return menu_row_; }
  void SelectAvailable(int row);
  void SelectMenu(int row);
  BuildMenuRow Row(int number) const;
  // The message a right-click on a row of either list shows, titled kMenuQuickInfoTitle: one
  // paragraph each for the activation, name, scope, active state, a timed macro's schedule and
  // the start of the macro text.
  std::string QuickInfo(int number) const;
  BuildMenuButtons Buttons() const;

  // "&Add" (and a double click among the available macros), "I&nsert" (before the selected
  // menu row), "&Insert" (after it) and "&Remove": the refusal when nothing is selected.
  std::optional<platform::FormRefusal> Add();
  std::optional<platform::FormRefusal> InsertBefore();
  std::optional<platform::FormRefusal> InsertAfter();
  std::optional<platform::FormRefusal> Remove();
  void Up();
  void Down();

  // The icon: "MENU" for the default menu picture, else a file name in the Icons folder.
  const std::string& icon_name() const { return icon_name_; }
  std::string IconFile() const;
  // The icon button's file dialog chose path (the direct editor's rules and messages).
  std::optional<platform::FormRefusal> ChooseIcon(const std::string& path);
  // The right-click's question answered Yes.
  void ResetIcon();

  // "&Ok": stores the menu into the record.
  void Ok(const BuildMenuControls& controls);
  bool saved() const { return saved_; }
  // The macro tray icons are to be made again (nickname, tray option or icon changed, or a
  // new menu with a tray icon).
  bool tray_changed() const { return tray_changed_; }

 private:
  std::optional<platform::FormRefusal> MoveToMenu(int at);

  store::MacroRecord& record_;
  bool modify_;
  std::string heading_;
  ReadMacroFn read_;
  std::string icons_dir_;
  store::MacroRecord icon_scratch_;
  MacroHeader icon_chooser_;
  BuildMenuControls shown_;
  std::vector<int> available_, menu_;
  int available_row_ = -1, menu_row_ = -1;
  std::string icon_name_ = "MENU";
  bool saved_ = false;
  bool tray_changed_ = false;
};

}  // namespace quillomat::management
