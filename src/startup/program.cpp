#include "startup/program.h"

#include "startup/command_line.h"
#include "startup/settings_file.h"

namespace quillomat::startup {

Program::Program(platform::Platform platform, ProgramPaths paths, HookLibraryFactory make_hooks,
                 std::vector<std::string> arguments)
    : platform_(platform),
      paths_(std::move(paths)),
      make_hooks_(std::move(make_hooks)),
      arguments_(std::move(arguments)) {}

Program::~Program() = default;

int Program::Fatal(const std::string& text) {
  exit_message_ = text;
  platform_.message_boxes.Show(platform::kSystemErrorTitle, text);
  return kExitFatal;
}

std::optional<int> Program::Start() {
  EnsureFolder(paths_.program_dir);

  if (const std::string problem = platform_.named_objects.Problem(); !problem.empty()) {
    return Fatal(problem + "  Quillomat will terminate.");
  }
  index_block_ = platform_.named_objects.CreateBlock(kIndexBlockName, store::kSharedIndexSize);
  if (!index_block_) return Fatal(kBlockNotCreated);
  index_ = std::make_unique<store::SharedIndex>();

  for (const char* name : kMutexNames) {
    auto mutex = platform_.named_objects.CreateMutex(name);
    if (!mutex) return Fatal(kMutexNotCreated);
    mutexes_.push_back(std::move(mutex));
  }

  settings_ = std::make_unique<SettingsRecord>();
  std::string settings_problem;
  const bool settings_read =
      LoadSettings(paths_.settings_file, paths_.program_dir, *settings_, &settings_problem);

  // The test for a running instance comes after the load, so a second start reads the same
  // file; it publishes nothing, since the running instance owns the shared copy.
  if (!platform_.single_instance.Claim()) {
    exit_message_ = settings_->use_tray ? kAlreadyRunningInTray : kAlreadyRunning;
    platform_.message_boxes.Show("", exit_message_);
    return kExitNormal;
  }

  // The program runs on the defaults; the file is never written over, so nothing in it is
  // lost (saving the settings is refused while it stays unreadable).
  if (!settings_read) {
    platform_.message_boxes.Show(platform::kWarningTitle,
                                 "The settings file " + paths_.settings_file +
                                     " could not be read (" + settings_problem +
                                     "). The default settings are used, and the file is left "
                                     "as it is.");
  }

  // The macro file that "/F" names is the one loaded (a new name becomes a new file); a path
  // that cannot be a macro file is reported, and the file in use stays.
  for (const FileSwitch& file : FileSwitches(arguments_)) {
    if (file.problem.empty()) {
      settings_->current_file = file.path;
    } else {
      platform_.message_boxes.Show(platform::kErrorTitle, file.problem);
    }
  }

  hooks_ = make_hooks_(index_block_->Data());
  macro_file_ =
      std::make_unique<store::MacroFile>(MacroFileSettingsOf(*settings_), *index_, *hooks_,
                                         platform_.message_boxes, platform_.event_loop);
  macro_file_->LoadMacroFile(settings_->current_file);
  return std::nullopt;
}

}  // namespace quillomat::startup
