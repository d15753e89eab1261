/*
 * Finds the folder of the program's shipped files and its icons from the executable's folder, and
 * reads, writes and removes the XDG autostart entry. ExecutableDir feeds FindShareDir, whose
 * result feeds IconPath. AutostartPath picks the entry's place from the environment,
 * AutostartEntry builds its text with the executable escaped by ExecWord, and SetAutostart either
 * replaces the file as a whole or deletes it.
 */
#include "startup/desktop_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/durable_file.h"

namespace quillomat::startup {

namespace fs = std::filesystem;

namespace {

// stat follows links, so a link to a regular file counts; any failure counts as no file.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and one set to empty both give "", so callers fall back to their defaults.
  return value && *value ? value : "";
}

// A word of an Exec line: quoted when it holds a reserved character, with ", `, $ and the
// backslash escaped inside the quotes; "%" is doubled, as field codes start with it.
std::string ExecWord(const std::string& word) {
  std::string escaped;
  // An empty word is written as "" so the Exec line still holds an argument.
  bool quote = word.empty();
  for (const char c : word) {
    if (c == '%') {
      // "%" alone does not force quotes; "50%" becomes 50%%. A path with a space, "/opt/my app/q",
      // becomes "/opt/my app/q" in double quotes.
      escaped += "%%";
      continue;
    }
    if (std::strchr(" \t\n\"'\\><~|&;$*?#()`", c)) quote = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return quote ? "\"" + escaped + "\"" : escaped;
}

}  // namespace

std::string FindShareDir(const std::string& executable_dir) {
  if (executable_dir.empty()) return {};
  fs::path dir = fs::path(executable_dir).lexically_normal();
  // For "PREFIX/bin/" the trailing slash leaves no file name; taking parent_path once gives
  // "PREFIX/bin", so the next parent_path reaches PREFIX.
  if (!dir.has_filename()) dir = dir.parent_path();  // "PREFIX/bin/"
  // The installed layout is tried before the build-folder layout.
  for (const fs::path& candidate :
       {dir.parent_path() / "share" / "quillomat", dir / "share" / "quillomat"}) {
    if (IsRegularFile((candidate / "help" / "index.html").string())) {
      return candidate.lexically_normal().string();
    }
  }
  return {};
}

std::string IconPath(const std::string& share_dir, const std::string& name) {
  if (share_dir.empty()) return {};
  // For "/usr/share/quillomat" and "quillomat" this gives
  // "/usr/share/icons/hicolor/scalable/apps/quillomat.svg".
  return (fs::path(share_dir).parent_path() / "icons/hicolor/scalable/apps" / (name + ".svg"))
      .lexically_normal()
      .string();
}

std::string ExecutableDir() {
  std::error_code ec;
  // Reading the /proc link works only where /proc is mounted; any error gives an empty folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string AutostartPathIn(const std::string& config_home) {
  return config_home + "/autostart/quillomat.desktop";
}

std::string AutostartPath() {
  std::string config = Env("XDG_CONFIG_HOME");
  // With HOME unset too, the path is "./.config", relative to the current folder.
  if (config.empty()) config = (Env("HOME").empty() ? "." : Env("HOME")) + "/.config";
  return AutostartPathIn(config);
}

std::string AutostartEntry(const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quillomat\n"
         "Comment=Keyboard and mouse macros, started at login\n"
         "Exec=" +
         ExecWord(executable) +
         "\n"
         "Icon=quillomat\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only this exact line switches the entry off; any other content leaves it enabled.
    if (line == "Hidden=true") return false;
  }
  return true;
}

std::optional<std::string> SetAutostart(const std::string& path, bool enabled,
                                        const std::string& executable) {
  std::error_code ec;
  if (!enabled) {
    // A missing file is no error: remove then returns false without setting the error code.
    if (!fs::remove(path, ec) && ec) return "cannot remove " + path + ": " + ec.message();
    return std::nullopt;
  }
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) return "cannot make the folder of " + path + ": " + ec.message();
  const std::string entry = AutostartEntry(executable);
  std::string error;
  // The entry is written in full before it takes the old file's place, so a failed write leaves
  // the old entry as it was.
  if (!platform::ReplaceFileAtomically(
          path, [&](int fd) { return platform::WriteAll(fd, entry.data(), entry.size()); },
          &error)) {
    return "cannot write " + path + (error.empty() ? "" : ": " + error);
  }
  return std::nullopt;
}

}  // namespace quillomat::startup
