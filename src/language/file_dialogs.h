#pragma once

// The command dialogs that name files: loading another macro file, playing a text file, and
// changing folder, copying, renaming and deleting files; apart from their widgets, as the
// other command dialogs (language/flow_dialogs.h).

#include <functional>
#include <optional>
#include <string>

#include "language/command_dialogs.h"
#include "language/flow_dialogs.h"
#include "language/script_records.h"
#include "platform/shell.h"

namespace quillomat::language {

inline constexpr char kMacroFileMissing[] = "Specified Macro File does not exist.  Please correct.";
inline constexpr char kTextPathMissing[] =
    "Specified Path and Program does not exist.  Do you wish to correct?";
inline constexpr char kTextFileNotOpened[] =
    "Specified Path and Program does not exist.  Unable to open text file.";
inline constexpr char kEditorNotStarted[] = "Unable to open text file.";
inline constexpr char kNoNewName[] = "No new name specified.  Please correct.";
inline constexpr char kFolderMissing[] =
    "Specified directory/folder does not exist.  Please correct.";
// "<COPYFILE:" and "<RENFILE:" end the first name at the first ";".
inline constexpr char kFirstNameHoldsSeparator[] =
    "The file name cannot contain the character \";\", which separates the two names.  Please "
    "correct.";

// "Load A New Macro File".
struct SwapControls {
  std::string path;  // "path"
  bool operator==(const SwapControls&) const = default;
};

class TDoSwap : public CommandDialog<TStringRec> {
 public:
  static constexpr char kCaption[] = "Load A New Macro File";
  static constexpr char kHelpKeyword[] = "Swap Macro File";

  static SwapControls Defaults();
  static SwapControls FromRecord(const TStringRec& record);
  std::optional<FormRefusal> OkButtonClick(const SwapControls& controls);
};

// "Load Text from a Text File".
struct TextInsertControls {
  std::string path;  // "path"
  bool operator==(const TextInsertControls&) const = default;
};

class TDoTextInsert : public CommandDialog<TStringRec> {
 public:
  static constexpr char kCaption[] = "Load Text from a Text File";
  static constexpr char kHelpKeyword[] = "Insert Text File";

  // Asks the user a Yes/No question; true for Yes.
  using Ask = std::function<bool(const FormQuestion&)>;

  static TextInsertControls Defaults();
  static TextInsertControls FromRecord(const TStringRec& record);
  // For a missing file, `ask` gets "Do you wish to correct?": Yes keeps the dialog open and
  // returns a refusal without title or text whose field ("path") gets the focus; No takes the
  // path as typed.
  std::optional<FormRefusal> OkButtonClick(const TextInsertControls& controls, const Ask& ask);
  // "&Edit Text File": opens the file with the desktop's application for it.
  static std::optional<FormRefusal> EditButtonClick(const TextInsertControls& controls,
                                                    platform::Shell& shell);
};

// "File Manipulation". The kinds are those of TFileOpRec.
enum class FileOpKind { kChangeFolder = 1, kCopy = 2, kRename = 3, kDelete = 4 };

struct FileOpControls {
  // "change_folder", "copy_file", "rename_file", "delete_file"
  FileOpKind kind = FileOpKind::kChangeFolder;
  std::string path;      // "path": the folder, or the file
  std::string new_name;  // "new_name": copy and rename only
  bool operator==(const FileOpControls&) const = default;
};

class TDoDOSFiles : public CommandDialog<TFileOpRec> {
 public:
  static constexpr char kCaption[] = "File Manipulation";
  static constexpr char kHelpKeyword[] = "File Commands";
  static constexpr char kFolderLabel[] = "Directory/Folder";
  static constexpr char kFileLabel[] = "Text File Path/Name";

  static FileOpControls Defaults();
  static FileOpControls FromRecord(const TFileOpRec& record);
  std::optional<FormRefusal> OkButtonClick(const FileOpControls& controls);
};

}  // namespace quillomat::language
