/*
 * Reads and writes the settings file through one list of keys, VisitKeys, walked by one of two
 * visitors: Loader fills a SettingsRecord from a ProfileFile, and Saver sets every field of the
 * record into one. Each key's section, name, default and read buffer are given once, so reading
 * and writing cannot drift apart; both visitors take the same arguments, and Saver ignores the
 * default and the buffer. LoadSettings reads the file, visits it, then mends values; SaveSettings
 * first re-reads the current file so that its sets merge into it before the atomic write.
 */
#include "startup/settings_file.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/files.h"
#include "startup/profile_file.h"

namespace quillomat::startup {
namespace {

// Read buffers, in characters.
constexpr std::size_t kOrdinaryLimit = 14;
constexpr std::size_t kPathLimit = 249;  // "Current File", "Prefix Keys", "Wave File"
constexpr std::size_t kLastFileLimit = 254;
constexpr std::size_t kFontLimit = 149;

// The whole number a value starts with (blanks, optional sign, digits), saturated at the range
// of int64; nothing when it does not start with one.
std::optional<int64_t> LeadingNumber(std::string_view text) {
  // Example: " +42x" skips the blank, takes the plus, reads 4 and 2 as -4 then -42, stops at the x
  // and returns 42; "x42" and a lone "-" return nothing.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  // Accumulate as a negative number so that the lowest value fits.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // This is value * 10 - digit < kMin rearranged so that nothing overflows. Division truncates
    // toward zero, which for these negative quotients is the ceiling, so the test is exact. With
    // digit 8 the bound is -922337203685477580, which equals value after the first eighteen digits
    // of 9223372036854775808, so that last digit still fits and gives kMin.
    if (saturated || value < (kMin + digit) / 10) {
      // Later digits are still consumed, so the loop ends at the first non-digit while the value
      // stays frozen.
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<int64_t>::max();
  // Only the unsigned text 9223372036854775808 reaches kMin without saturating; its positive value
  // does not fit, so it becomes the maximum.
  if (!negative) return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
  return value;
}

template <typename T>
T Saturate(int64_t value) {
  // With T = int, "5000000000" loads as 2147483647 and "-5000000000" as -2147483648.
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// A key missing from the file gives the default. This holds whether the file was missing, was
// unreadable (Read left it empty) or just lacks that key.
class Loader {
 public:
  explicit Loader(const ProfileFile& file) : file_(file) {}

  template <typename T>
  void Number(std::string_view section, std::string_view key, T& field, T default_value,
              std::size_t limit = kOrdinaryLimit) {
    const auto text = file_.Get(section, key, limit);
    const auto number = text ? LeadingNumber(*text) : std::nullopt;
    // A present value that does not start with a number also takes the default: "Width=abc" gives
    // 640, while "Width=800px" gives 800.
    field = number ? Saturate<T>(*number) : default_value;
  }
  void YesNo(std::string_view section, std::string_view key, bool& field, bool default_value,
             std::size_t limit = kOrdinaryLimit) {
    const auto text = file_.Get(section, key, limit);
    if (!text) {
      field = default_value;
      return;
    }
    // Only "yes" in any mix of case is true, since or-ing 0x20 maps only 'Y' onto 'y' and so on.
    // Any other present value, "1", "true" or an empty one, gives false, not the default.
    field = text->size() == 3 && (((*text)[0] | 0x20) == 'y') && (((*text)[1] | 0x20) == 'e') &&
            (((*text)[2] | 0x20) == 's');
  }
  void Text(std::string_view section, std::string_view key, std::string& field,
            std::string_view default_value, std::size_t limit = kOrdinaryLimit) {
    // The default comes back only when the key is missing; a key present with an empty value stays
    // empty.
    field = file_.Get(section, key, default_value, limit);
  }

 private:
  const ProfileFile& file_;
};

// Every visited key is set every time, defaults included. The unnamed default and buffer
// parameters exist only so VisitKeys can call Saver and Loader alike.
class Saver {
 public:
  explicit Saver(ProfileFile& file) : file_(file) {}

  template <typename T>
  void Number(std::string_view section, std::string_view key, const T& field, T, std::size_t = 0) {
    // Written in decimal, which LeadingNumber reads back to the same value.
    file_.Set(section, key, std::to_string(field));
  }
  void YesNo(std::string_view section, std::string_view key, const bool& field, bool,
             std::size_t = 0) {
    file_.Set(section, key, field ? "Yes" : "No");
  }
  void Text(std::string_view section, std::string_view key, const std::string& field,
            std::string_view, std::size_t = 0) {
    file_.Set(section, key, field);
  }

 private:
  ProfileFile& file_;
};

// Font is a template parameter so that the same code takes a const FontDescriptor when saving. The
// explicit Number<int64_t> and Number<int> are needed because the defaults are int literals;
// deducing T from both the field and the default would conflict for the int64_t colour.
template <typename Font, typename Visitor>
void VisitFont(Visitor& v, std::string_view section, Font& font, int default_size,
               bool with_underline_and_strikeout) {
  v.template Number<int64_t>(section, "Color", font.color, 0, kFontLimit);
  v.Text(section, "Font Name", font.name, "Arial", kFontLimit);
  v.template Number<int>(section, "Size", font.size, default_size, kFontLimit);
  v.YesNo(section, "Bold", font.bold, false, kFontLimit);
  v.YesNo(section, "Italic", font.italic, false, kFontLimit);
  // Print List Font passes false, so its underline and strikeout are neither read nor written and
  // keep whatever the record held.
  if (with_underline_and_strikeout) {
    v.YesNo(section, "Underline", font.underline, false, kFontLimit);
    v.YesNo(section, "Strikeout", font.strikeout, false, kFontLimit);
  }
}

// Every key of the file, in the order it is read and written.
template <typename Record, typename Visitor>
void VisitKeys(Visitor& v, Record& s) {
  // There are five names, one per entry of last_files, and the loop below indexes both with the
  // same i.
  static const char* const kLastFileKeys[] = {"Last File 1", "Last File 2", "Last File 3",
                                              "Last File 4", "Last File 5"};
  // This order is also the order in which Set appends new keys and sections, so a file written
  // from nothing lists them like this.
  v.template Number<int>("Misc", "System Menu", s.system_menu, 1);
  v.YesNo("Misc", "Sort Header", s.sort_header, true);
  v.Text("Misc", "Primary Sort", s.primary_sort, "123");
  v.Text("Misc", "Activation Sort", s.activation_sort, "123");
  v.Text("Misc", "Scope Sort", s.scope_sort, "12345");
  v.template Number<int>("Misc", "Last Date Format", s.last_date_format, 0);
  v.template Number<int>("Misc", "Last Time Format", s.last_time_format, 0);
  v.YesNo("Misc", "Suppress Zeros In Date", s.suppress_zeros_in_date, true);
  v.YesNo("Misc", "Suppress Zeros In Time", s.suppress_zeros_in_time, true);
  v.YesNo("Misc", "Show Date", s.show_date, false);
  v.YesNo("Misc", "Use Tray", s.use_tray, false);
  v.YesNo("Misc", "Disable Screen Saver", s.disable_screen_saver, true);
  v.Text("Misc", "Current File", s.current_file, "", kPathLimit);
  for (std::size_t i = 0; i < s.last_files.size(); ++i) {
    v.Text("Misc", kLastFileKeys[i], s.last_files[i], "", kLastFileLimit);
  }

  v.YesNo("Capture", "Double Alt", s.capture_double_alt, true);
  v.YesNo("Capture", "Keys", s.capture_keys, true);
  v.YesNo("Capture", "Mouse", s.capture_mouse, true);
  v.YesNo("Capture", "Relative To Screen", s.capture_relative_to_screen, true);
  v.YesNo("Capture", "Time", s.capture_time, true);
  v.YesNo("Capture", "Prompt", s.capture_prompt, true);
  v.YesNo("Capture", "Window Size", s.capture_window_size, true);
  v.YesNo("Capture", "Global", s.capture_global, true);
  v.template Number<int>("Capture", "Speed", s.capture_speed, 1);

  v.YesNo("Trigwords", "Solitary Usage", s.solitary_usage, false);
  // The key keeps the spelling found in the file; only the field name differs.
  v.YesNo("Trigwords", "Case Sensative", s.case_sensitive, true);
  v.YesNo("Trigwords", "Use Suffix", s.use_suffix, false);
  v.Text("Trigwords", "Prefix Keys", s.prefix_keys, "", kPathLimit);

  v.template Number<int>("Main Window", "Width", s.width, 640);
  v.template Number<int>("Main Window", "Height", s.height, 424);
  v.template Number<int>("Main Window", "Left", s.left, 0);
  v.template Number<int>("Main Window", "Top", s.top, 0);
  v.template Number<int>("Main Window", "Col 1 Width", s.col1_width, 112);
  v.template Number<int>("Main Window", "Col 2 Width", s.col2_width, 168);
  v.template Number<int>("Main Window", "Col 3 Width", s.col3_width, 132);
  v.YesNo("Main Window", "Use Speed", s.use_speed, false);

  VisitFont(v, "Grid Title Font", s.grid_title_font, 12, true);
  VisitFont(v, "Grid Font", s.grid_font, 10, true);

  v.template Number<int>("Script Page", "Width", s.script_width, 606);
  v.template Number<int>("Script Page", "Height", s.script_height, 446);
  v.template Number<int>("Script Page", "Left", s.script_left, 0);
  v.template Number<int>("Script Page", "Top", s.script_top, 0);

  v.YesNo("Network", "Network Mode", s.network_mode, false);
  v.YesNo("Network", "Auto Sync", s.auto_sync, true);
  v.template Number<int>("Network", "Sync Minutes", s.sync_minutes, 10);

  VisitFont(v, "Print List Font", s.print_list_font, 10, false);

  v.YesNo("Scheduler", "Use Wave File", s.use_wave_file, false);
  v.YesNo("Scheduler", "Wave File Wait", s.wave_file_wait, false);
  v.Text("Scheduler", "Wave File", s.wave_file, "", kPathLimit);
  v.template Number<int>("Scheduler", "Timer Seconds", s.timer_seconds, 10);
}

}  // namespace

// Example: "C:\Quill\" gives "C:\Quill\QUILX.QLX", "C:\Quill" gives "C:\Quill/QUILX.QLX", and an
// empty folder gives "/QUILX.QLX".
std::string DefaultMacroFile(const std::string& program_dir) {
  if (!program_dir.empty() && (program_dir.back() == '/' || program_dir.back() == '\\')) {
    return program_dir + "QUILX.QLX";
  }
  return program_dir + "/QUILX.QLX";
}

bool LoadSettings(const std::string& path, const std::string& program_dir, SettingsRecord& settings,
                  std::string* error) {
  ProfileFile file;
  // A missing file counts as readable: it is no error and simply yields the defaults. Only
  // kUnreadable makes the result false, and in that case the file is also empty, so every field
  // takes its default.
  const bool readable = file.Read(path, error) != ProfileFile::ReadStatus::kUnreadable;
  Loader loader(file);
  VisitKeys(loader, settings);

  // Resizing to the smaller size never lengthens a value: a primary sort of "1234" becomes "123",
  // while "12" stays as it is.
  settings.prefix_keys.resize(std::min<std::size_t>(settings.prefix_keys.size(), 2));
  settings.primary_sort.resize(std::min<std::size_t>(settings.primary_sort.size(), 3));
  settings.activation_sort.resize(std::min<std::size_t>(settings.activation_sort.size(), 3));
  settings.scope_sort.resize(std::min<std::size_t>(settings.scope_sort.size(), 5));
  // A negative interval would be as unusable as 0, so it is mended the same way.
  if (settings.timer_seconds < 1 || settings.timer_seconds > 60) settings.timer_seconds = 10;
  // The existence test is made on disk at load time, so a macro file deleted since the last run
  // falls back to the default path, whether or not that file exists.
  if (settings.current_file.empty() || !platform::FileExists(settings.current_file)) {
    settings.current_file = DefaultMacroFile(program_dir);
  }
  return readable;
}

bool SaveSettings(const std::string& path, const SettingsRecord& settings) {
  ProfileFile file;
  // Merge into the file as it is now, so that what other tools wrote since start survives.
  if (file.Read(path) == ProfileFile::ReadStatus::kUnreadable) return false;
  Saver saver(file);
  // The record is const here, so VisitKeys is instantiated with const SettingsRecord and each
  // field binds to Saver's const parameters.
  VisitKeys(saver, settings);
  return file.Write(path);
}

}  // namespace quillomat::startup
