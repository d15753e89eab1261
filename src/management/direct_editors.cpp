/*
 * Holds the logic behind the two direct text editors. It covers the token tables their buttons and
 * menus insert, conversion between stored CR LF text and the text box's bare line feeds, insertion
 * at the caret with a length cap, and the store step that expands tabs and truncates. MacroHeader
 * holds the nickname, scope and icon that both macro editors share; it loads them from the record
 * when modifying and writes them back only in Store. TModHotKeys::UpdateButtonClick checks the
 * Trigword, then stores header and text into the same working record, while TModText only keeps
 * its result for the caller.
 */
#include "management/direct_editors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "activation/trigwords.h"
#include "capture/capture_dialogs.h"
#include "language/script_records.h"
#include "platform/message_boxes.h"

namespace quillomat::management {

namespace {

namespace fs = std::filesystem;

platform::FormRefusal Error(const char* text, const char* field = "") {
  return {platform::kErrorTitle, text, field};
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The picture formats the program reads.
bool IsIconFile(const std::string& name) {
  // Compared in lower case, so "LOGO.PNG" passes. The size test needs at least one character
  // before the four-character extension.
  const std::string lower = Lower(name);
  return lower.size() > 4 && (lower.ends_with(".ico") || lower.ends_with(".png") ||
                              lower.ends_with(".svg"));
}

// A name that fits the record's 12 characters: the name itself, or the first six characters
// of its stem with "~1" and the extension, as short names were made.
std::string ShortIconName(const std::string& name) {
  // ChooseIcon calls this only with names that passed IsIconFile, so a dot is always present.
  if (name.size() <= MacroHeader::kMaxIconName) return name;
  const size_t dot = name.rfind('.');
  // For example, "toolbar-picture.png" (19 characters) becomes "toolba" + "~1" + ".png" =
  // "toolba~1.png". With the accepted four-character extensions this is exactly 12 characters.
  return name.substr(0, std::min<size_t>(dot, 6)) + "~1" + name.substr(dot);
}

}  // namespace

const std::array<TokenButton, 30> kKeyButtons{{
    {"S&hift", "S&hift", "<SHIFT>"},
    {"C&trl", "Con&trol", "<CTRL>"},
    {"Alt", "&Alt", "<ALT>"},
    {"Space", "Spa&ce", "<SPACE>"},
    {"Ta&b", "Ta&b", "<TAB>"},
    {"Backspace", "Bac&kspace", "<BACKSPACE>"},
    {"E&nter", "E&nter", "<ENTER>"},
    {"E&sc", "E&sc", "<ESC>"},
    {"Pa&ge Up", "Pa&ge Up", "<PAGE UP>"},
    {"Page Do&wn", "Page Do&wn", "<PAGE DOWN>"},
    {"&Insert", "&Insert", "<INSERT>"},
    {"&Delete", "&Delete", "<DELETE>"},
    {"Ho&me", "Ho&me", "<HOME>"},
    {"End", "&End", "<END>"},
    {"U&p Arrow", "U&p Arrow", "<UP ARROW>"},
    {"D&own Arrow", "D&own Arrow", "<DOWN ARROW>"},
    {"&Left Arrow", "&Left Arrow", "<LEFT ARROW>"},
    {"&Right Arrow", "&Right Arrow", "<RIGHT ARROW>"},
    {"F1", "F&1", "<F1>"},
    {"F2", "F&2", "<F2>"},
    {"F3", "F&3", "<F3>"},
    {"F4", "F&4", "<F4>"},
    {"F5", "F&5", "<F5>"},
    {"F6", "F&6", "<F6>"},
    {"F7", "F&7", "<F7>"},
    {"F8", "F&8", "<F8>"},
    {"F9", "F&9", "<F9>"},
    {"F10", "&F10", "<F10>"},
    {"F11", "F11", "<F11>"},
    {"F12", "F12", "<F12>"},
}};

const std::array<MiscEntry, 38> kMiscellaneous{{
    {"Left Window", "<LEFTWIN>"}, {"Right Window", "<RIGHTWIN>"}, {"Application", "<APP>"},
    {"F13", "<F13>"},             {"F14", "<F14>"},               {"F15", "<F15>"},
    {"F16", "<F16>"},             {"F17", "<F17>"},               {"F18", "<F18>"},
    {"F19", "<F19>"},             {"F20", "<F20>"},               {"F21", "<F21>"},
    {"F22", "<F22>"},             {"F23", "<F23>"},               {"F24", "<F24>"},
    {"Attn", "<ATTN>"},           {"CrSel", "<CRSEL>"},           {"ExSel", "<EXSEL>"},
    {"Erase EOF", "<EREOF>"},     {"Play", "<PLAY>"},             {"Zoom", "<ZOOM>"},
    {"PA1", "<PA1>"},             {"Keypad 0", "<KEYP0>"},        {"Keypad 1", "<KEYP1>"},
    {"Keypad 2", "<KEYP2>"},      {"Keypad 3", "<KEYP3>"},        {"Keypad 4", "<KEYP4>"},
    {"Keypad 5", "<KEYP5>"},      {"Keypad 6", "<KEYP6>"},        {"Keypad 7", "<KEYP7>"},
    {"Keypad 8", "<KEYP8>"},      {"Keypad 9", "<KEYP9>"},        {"Keypad .", "<KEYP.>"},
    {"Keypad /", "<KEYP/>"},      {"Keypad *", "<KEYP*>"},        {"Keypad -", "<KEYP->"},
    {"Keypad +", "<KEYP+>"},      {"Print Screen", "<PRTSCR>"},
}};

const std::array<ActionButton, 20> kActionButtons{{
    {"DATE", "&Date", language::kCmdDate},
    {"TIME", "&Time", language::kCmdTime},
    {"SYMBOLS", "&Symbols", kInsertSymbol},
    {"DELAY", "D&elay", language::kCmdDelay},
    {"PAUSE", "Pa&use", language::kCmdPause},
    {"REPEAT", "&Repeat", language::kCmdRepeatStart},
    {"SPEED", "S&peed", language::kCmdKeystrokeSpeed},
    {"ACTIVATE", "&Activate", language::kCmdActivateOrLaunch},
    {"SOUND", "S&ound", language::kCmdSoundBeep},
    {"SWAP FILE", "S&wap File", language::kCmdLoadNewMacroFile},
    {"LOAD TEXT", "&Load Text", language::kCmdLoadTextFile},
    {"SIZE / POS", "S&ize and Position", language::kCmdResizeWindow},
    {"SYSTEM", "S&ystem", language::kCmdMaximizeWindow},
    {"MOUSE", "&Mouse", language::kCmdMouseMove},
    {"CLIPBOARD", "&Clipboard", language::kCmdClipboardStartCopy},
    {"REMARK", "Remar&k", language::kCmdRemark},
    {"KEY UP / DOWN", "Key U&p / Down", language::kCmdControlKey},
    {"WEB SITE", "We&b Site", language::kCmdWebSite},
    {"INTERNET FTP", "Internet &FTP", language::kCmdWebFtp},
    {"FILE COMMANDS", nullptr, language::kCmdChangeDirectory},
}};

std::string MacroToBox(std::string_view macro_text) {
  std::string box;
  for (size_t i = 0; i < macro_text.size(); ++i) {
    // Only a CR directly followed by LF is dropped, and a lone CR stays; "a\r\nb" becomes "a\nb".
    if (macro_text[i] == '\r' && i + 1 < macro_text.size() && macro_text[i + 1] == '\n') continue;
    box += macro_text[i];
  }
  return box;
}

std::string BoxToMacro(std::string_view box_text) {
  std::string macro;
  for (const char c : box_text) {
    // Each LF gets a CR before it, so the box text "a\nb" is stored as "a\r\nb".
    if (c == '\n') macro += '\r';
    macro += c;
  }
  return macro;
}

std::optional<platform::FormRefusal> InsertToken(EditText& edit, std::string_view token) {
  // Text and token together may reach the limit but not pass it. The check runs before any change,
  // so a refusal leaves both text and caret as they were.
  if (edit.text.size() + token.size() > static_cast<size_t>(store::kMaxMacroText)) {
    return Error(kTextTooLong, "text");
  }
  // A caret beyond the end is clamped to the end, since std::string::insert throws out_of_range
  // for a position past size().
  edit.caret = std::min(edit.caret, edit.text.size());
  edit.text.insert(edit.caret, token);
  edit.caret += token.size();
  return std::nullopt;
}

StoredText StoreText(const std::string& text) {
  StoredText stored;
  for (const char c : text) {
    // Each tab grows into five characters, and this happens before the length check below, so tabs
    // count toward the limit.
    if (c == '\t') {
      stored.text += "<TAB>";
    } else {
      stored.text += c;
    }
  }
  // The flag is set at exactly the limit as well, so a text of exactly kMaxMacroText characters
  // keeps every character yet still reports truncated.
  stored.truncated = stored.text.size() >= static_cast<size_t>(store::kMaxMacroText);
  if (stored.truncated) stored.text.resize(store::kMaxMacroText);
  return stored;
}

MacroHeader::MacroHeader(store::MacroRecord& record, EditorKind kind, bool modify,
                         bool also_global, std::string icons_dir)
    : record_(record), kind_(kind), also_global_(also_global), icons_dir_(std::move(icons_dir)) {
  // Only when modifying do the record's fields seed the header. A new macro keeps the defaults:
  // global scope, top_most_ true and icon "MAIN".
  if (modify) {
    shown_.nickname = record.nickname.Get();
    const uint16_t scope = record.scope.Get();
    // Any stored scope value other than global or window is shown as program.
    shown_.scope = scope == store::kScopeGlobal   ? ScopeChoice::kGlobal
                   : scope == store::kScopeWindow ? ScopeChoice::kWindow
                                                  : ScopeChoice::kProgram;
    scope_name_ = record.scope_name.Get();
    top_most_ = record.top_most_only != 0;
    const std::string icon = record.icon_name.Get();
    std::error_code error;
    // A stored icon is kept only if its file is still in icons_dir_; otherwise, and for "MAIN" or
    // an empty name, icon_name_ stays "MAIN". The error_code overload turns a failed check into
    // false instead of an exception.
    if (icon != "MAIN" && !icon.empty() && fs::exists(icons_dir_ + "/" + icon, error)) {
      icon_name_ = icon;
    }
  }
  // A new Trigword macro comes with the name "Add Macro" took.
  if (kind_ == EditorKind::kTrigword) shown_.trigword = record.trigword.Get();
  // When another macro already holds this activation globally, a global scope is shown as window
  // instead, matching global_enabled() being false.
  if (also_global_ && shown_.scope == ScopeChoice::kGlobal) shown_.scope = ScopeChoice::kWindow;
}

std::string MacroHeader::Caption(const std::string& title, ScopeChoice scope) const {
  switch (scope) {
    case ScopeChoice::kGlobal:
      return title + "  (GLOBAL)";
    case ScopeChoice::kWindow:
      return title + "  (Window Title: " + scope_name_ + ")";
    case ScopeChoice::kProgram:
      break;
  }
  return title + "  (Program: " + scope_name_ + ")";
}

void MacroHeader::SetScope(const std::string& name, bool top_most) {
  // The chooser's name is cut to kMaxScopeName characters before it is kept.
  scope_name_ = name.substr(0, kMaxScopeName);
  top_most_ = top_most;
}

std::string MacroHeader::IconFile() const {
  // "MAIN" maps to an empty path, which stands for the program's own icon.
  return icon_name_ == "MAIN" ? std::string() : icons_dir_ + "/" + icon_name_;
}

std::optional<platform::FormRefusal> MacroHeader::ChooseIcon(const std::string& path) {
  // Only the file name is used, both for the type check and for the target in the Icons folder.
  const std::string name = fs::path(path).filename().string();
  if (!IsIconFile(name)) return Error(kInvalidIconType);
  const std::string short_name = ShortIconName(name);
  const fs::path target = fs::path(icons_dir_) / short_name;
  std::optional<platform::FormRefusal> refusal;
  std::error_code error;
  // The copy is skipped when the chosen file already is the target, for example an icon picked
  // from the Icons folder itself.
  if (!fs::equivalent(path, target, error)) {
    // An error here is ignored; the is_regular_file check below decides whether an icon is usable.
    fs::create_directories(icons_dir_, error);
    // Never over an icon that is there already: that one is used instead.
    if (!fs::copy_file(path, target, fs::copy_options::none, error)) refusal = Error(kIconExists);
  }
  if (!fs::is_regular_file(target, error)) return Error(kIconNotOpened);
  // icon_name_ is set even when the kIconExists refusal is returned, so the caller shows that
  // message and the existing icon is used.
  icon_name_ = short_name;
  return refusal;
}

std::optional<platform::FormRefusal> MacroHeader::CheckTrigword(const std::string& text) const {
  if (kind_ != EditorKind::kTrigword) return std::nullopt;
  const std::string trigword = platform::Trimmed(text);
  // Trimming comes first, so a field of blanks counts as empty.
  if (trigword.empty()) return Error(kNoTrigwordEntered, "trigword");
  // Every character of the trimmed Trigword must pass IsTrigwordChar.
  if (!std::all_of(trigword.begin(), trigword.end(), activation::IsTrigwordChar)) {
    return Error(capture::kInvalidTrigwordName, "trigword");
  }
  return std::nullopt;
}

void MacroHeader::Store(const HeaderControls& controls) {
  // The nickname is cut to 50 characters.
  record_.nickname.Set(controls.nickname.substr(0, kMaxNickname));
  record_.icon_name.Set(icon_name_);
  // The ScopeChoice value (1, 2 or 3) is stored as the record's scope number.
  record_.scope.Set(static_cast<uint16_t>(controls.scope));
  // For a global scope, the record's old scope name and flag are left as they were.
  if (controls.scope != ScopeChoice::kGlobal) {
    record_.scope_name.Set(scope_name_);
    record_.top_most_only = top_most_ ? 1 : 0;
  }
  // The Trigword is trimmed and cut to 10 characters for Trigword macros; other kinds store an
  // empty one.
  record_.trigword.Set(kind_ == EditorKind::kTrigword
                           ? platform::Trimmed(controls.trigword).substr(0, kMaxTrigword)
                           : std::string());
}

std::optional<platform::FormRefusal> TModHotKeys::UpdateButtonClick(
    const ModHotKeysControls& controls) {
  // Runs before any store, so a refused Trigword leaves the record and both flags unchanged.
  if (auto refusal = header_.CheckTrigword(controls.header.trigword)) return refusal;
  // The text is converted before the header is written, and it goes into the record only after
  // Store.
  const StoredText stored = StoreText(controls.text);
  header_.Store(controls.header);
  record_.SetText(stored.text);
  saved_ = true;
  truncated_ = stored.truncated;
  return std::nullopt;
}

// Nothing is written anywhere but this object; the caller reads result() and truncated() once
// saved() is true.
void TModText::UpdateButtonClick(const std::string& text) {
  const StoredText stored = StoreText(text);
  result_ = stored.text;
  truncated_ = stored.truncated;
  saved_ = true;
}

}  // namespace quillomat::management
