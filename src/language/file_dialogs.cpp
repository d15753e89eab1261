/*
 * Turns the typed paths of the file dialogs into script tokens such as "<SWAP:path>" with matching
 * record values. Each OkButtonClick trims the text, checks the file or folder, refuses a ">"
 * through RefuseCommandEnd, and calls SetResult only after every check has passed, so a refusal
 * leaves the earlier result and confirmed() unchanged. FromRecord fills the controls from a stored
 * record when a line is changed. EditButtonClick opens the file for editing and never sets a
 * result.
 */
#include "language/file_dialogs.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace quillomat::language {

namespace {

// Token("<SWAP:", "a.qlx") gives "<SWAP:a.qlx>"; the parameter is not checked here, which is why
// every caller refuses ">" first.
std::string Token(const char* prefix, const std::string& parameter) {
  return std::string(prefix) + parameter + ">";
}

// A folder that exists and that this user may enter.
bool FolderEnterable(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing, and X_OK on a directory
  // is the right to enter it.
  return !path.empty() && std::filesystem::is_directory(path, ec) &&
         access(path.c_str(), X_OK) == 0;
}

// The parameters of a program started by the shell are split at blanks and quotes; each such
// character of the path is escaped so that the path stays one parameter.
std::string OneParameter(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

// --- Load A New Macro File --------------------------------------------------------------------

SwapControls TDoSwap::Defaults() { return {""}; }

SwapControls TDoSwap::FromRecord(const TStringRec& r) { return {r.text}; }

std::optional<FormRefusal> TDoSwap::OkButtonClick(const SwapControls& c) {
  // An empty result from ShortPath is taken as a macro file that does not exist.
  const std::string file = platform::ShortPath(Trimmed(c.path));
  if (file.empty()) return DialogError(kMacroFileMissing, "path");
  if (auto refusal = RefuseCommandEnd(file, "path")) return refusal;
  SetResult(Token("<SWAP:", file), {file});
  return std::nullopt;
}

// --- Load Text from a Text File ---------------------------------------------------------------

TextInsertControls TDoTextInsert::Defaults() { return {""}; }

TextInsertControls TDoTextInsert::FromRecord(const TStringRec& r) { return {r.text}; }

std::optional<FormRefusal> TDoTextInsert::OkButtonClick(const TextInsertControls& c,
                                                        const Ask& ask) {
  const std::string typed = Trimmed(c.path);
  std::string file = platform::ShortPath(typed);
  if (file.empty()) {
    // Yes returns a refusal with no title or text, which keeps the dialog open; No falls through
    // and keeps the path exactly as typed, although it was not found.
    if (ask({platform::kWarningTitle, kTextPathMissing})) return FormRefusal{"", "", "path"};
    file = typed;
  }
  // For a path that was not found, this check runs on the typed text.
  if (auto refusal = RefuseCommandEnd(file, "path")) return refusal;
  SetResult(Token("<TFILE:", file), {file});
  return std::nullopt;
}

std::optional<FormRefusal> TDoTextInsert::EditButtonClick(const TextInsertControls& c,
                                                          platform::Shell& shell) {
  const std::string file = platform::ShortPath(Trimmed(c.path));
  // The path must resolve before the desktop opener is asked to start anything.
  if (file.empty()) return DialogError(kTextFileNotOpened, "path");
  // Through the desktop's opener, so that a text file marked executable is never run.
  if (!shell.Open("xdg-open", OneParameter(platform::FullPath(file)))) {
    return DialogError(kEditorNotStarted, "path");
  }
  return std::nullopt;
}

// --- File Manipulation ------------------------------------------------------------------------

FileOpControls TDoDOSFiles::Defaults() { return {FileOpKind::kChangeFolder, "", ""}; }

FileOpControls TDoDOSFiles::FromRecord(const TFileOpRec& r) {
  // A kind outside 1..4 in a stored record falls back to changing folder; the second path is shown
  // only for copy and rename, so a leftover name in another kind's record never reaches the box.
  const auto kind =
      r.kind >= 1 && r.kind <= 4 ? static_cast<FileOpKind>(r.kind) : FileOpKind::kChangeFolder;
  const bool two_names = kind == FileOpKind::kCopy || kind == FileOpKind::kRename;
  return {kind, r.path, two_names ? r.second_path : ""};
}

std::optional<FormRefusal> TDoDOSFiles::OkButtonClick(const FileOpControls& c) {
  const std::string path = Trimmed(c.path);
  const std::string new_name = Trimmed(c.new_name);
  switch (c.kind) {
    case FileOpKind::kChangeFolder: {
      std::string folder = path;
      // "/" alone is the root and keeps its separator.
      if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      // The trailing separator is gone by now ("/tmp/" becomes "/tmp"), so the existence test and
      // the token use the same folder text.
      if (!FolderEnterable(folder)) return DialogError(kFolderMissing, "path");
      if (auto refusal = RefuseCommandEnd(folder, "path")) return refusal;
      SetResult(Token("<CHDIR:", folder), {1, folder, ""});
      break;
    }
    case FileOpKind::kCopy:
    case FileOpKind::kRename: {
      // The new name is checked before the file, so with both wrong the focus goes to "new_name"
      // first.
      if (new_name.empty()) return DialogError(kNoNewName, "new_name");
      if (!platform::FileExists(path)) return DialogError(kTextFileMissing, "path");
      // Only the first name is checked, because the token is split at the first ";" and any ";" in
      // the new name stays part of it.
      if (path.find(';') != std::string::npos) {
        return DialogError(kFirstNameHoldsSeparator, "path");
      }
      if (auto refusal = RefuseCommandEnd(path, "path")) return refusal;
      if (auto refusal = RefuseCommandEnd(new_name, "new_name")) return refusal;
      const bool copy = c.kind == FileOpKind::kCopy;
      // The record kinds 2 and 3 are those of FileOpKind::kCopy and kRename, and the token joins
      // the names as "old;new".
      SetResult(Token(copy ? "<COPYFILE:" : "<RENFILE:", path + ";" + new_name),
                {copy ? 2 : 3, path, new_name});
      break;
    }
    case FileOpKind::kDelete:
      if (!platform::FileExists(path)) return DialogError(kTextFileMissing, "path");
      if (auto refusal = RefuseCommandEnd(path, "path")) return refusal;
      // Only existence is checked for deleting; nothing asks for confirmation here.
      SetResult(Token("<DELFILE:", path), {4, path, ""});
      break;
  }
  return std::nullopt;
}

}  // namespace quillomat::language
