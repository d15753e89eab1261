#pragma once

// Opens the command dialogs for the editors: the dialog of a command, preset for a new command
// (its direct-text defaults) or from a line's record, and what it gave.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "language/script_records.h"
#include "platform/message_boxes.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "startup/settings.h"

namespace quillomat::ui {

struct DialogOutcome {
  std::string token;  // the command's macro text
  int command = 0;    // the command the result belongs to
  language::ScriptParams params;
};

class CommandDialogRunner {
 public:
  virtual ~CommandDialogRunner() = default;
  // command: a script command 1..50, or management::kInsertSymbol. changed_line: the record of
  // a line being changed; without one the dialog shows its defaults for a new command, with
  // the command's own choice made ("Repeat End" opens on "&End Repeat"). Nothing when
  // cancelled.
  virtual std::optional<DialogOutcome> Run(int command,
                                           const language::ScriptParams* changed_line,
                                           QWidget* parent) = 0;
};

// The program's command dialogs, each view over its logic.
class QtCommandDialogs : public CommandDialogRunner {
 public:
  // settings: the date and time dialogs remember their last format there; save_settings writes
  // the settings file after they have.
  QtCommandDialogs(platform::MessageBoxes& boxes, platform::Windows& windows,
                   platform::Processes& processes, platform::Sound& sound, platform::Shell& shell,
                   startup::SettingsRecord& settings, std::function<void()> save_settings)
      : boxes_(boxes),
        windows_(windows),
        processes_(processes),
        sound_(sound),
        shell_(shell),
        settings_(settings),
        save_settings_(std::move(save_settings)) {}

  std::optional<DialogOutcome> Run(int command, const language::ScriptParams* changed_line,
                                   QWidget* parent) override;
  // The same for the direct editors, which want the token only ("" when cancelled).
  std::string Token(int command, QWidget* parent);

 private:
  platform::MessageBoxes& boxes_;
  platform::Windows& windows_;
  platform::Processes& processes_;
  platform::Sound& sound_;
  platform::Shell& shell_;
  startup::SettingsRecord& settings_;
  std::function<void()> save_settings_;
};

}  // namespace quillomat::ui
