#pragma once

// A capture run as the program sees it: starting it (the quick capture of a new macro, or the
// capture that "Capture Macro" starts), the characters the hook library records, and the end
// that turns the capture file into the macro's text.

#include <cstdint>
#include <cstdio>
#include <string>

#include "activation/second_window.h"
#include "capture/capture_dialogs.h"
#include "capture/capture_forms.h"
#include "platform/event_loop.h"
#include "platform/hook_library.h"
#include "platform/platform.h"
#include "startup/settings.h"
#include "store/macro_file.h"
#include "store/macro_record.h"
#include "store/shared_index.h"

namespace quillomat::capture {

inline constexpr char kCaptureFileName[] = "TempCap.Txt";

inline constexpr char kBrowseModeRefusal[] = "Capture not allowed in Browse Mode.";
inline constexpr char kCaptureRunningRefusal[] =
    "A capture is currently in progress.  Capture not allowed.";
inline constexpr char kMaxMacrosRefusal[] =
    "Maximum number of macros has been reached.  Capture not allowed.";
inline constexpr char kStartCaptureTitle[] = "Start Capture";
inline constexpr char kCaptureDoneTitle[] = "Capture";

// The placeholder a quick capture appends before anything is recorded; it stays as it is when
// "Capture Complete" closes without "&Ok".
inline constexpr char kQuickNickname[] = "Capture";
inline constexpr char kQuickTrigword[] = "capture";

// The SYSTEM macro whose hot key starts a capture and, while one runs, stops it.
inline constexpr char kStartStopDigit = '2';
inline constexpr int kDefaultStopHotKey = 263;  // "Ctrl+Alt+Shift+X"

// "Start Capture"'s text for a stop key.
std::string StartCaptureText(const std::string& stop_key_name);
// "Capture"'s text for the captured macro.
std::string CaptureDoneText(const store::MacroRecord& macro);
// The speed a capture runs at: a stored choice outside 1..4 counts as 1 (actual speed).
int ValidSpeed(int speed);

// What a capture asks of the main window.
class CaptureHost {
 public:
  virtual ~CaptureHost() = default;
  // Editing is disabled by the command line (a browse mode).
  virtual bool EditingDisabled() = 0;
  // The on-top message of a playing macro.
  virtual void ShowOnTopMessage(const std::string& title, const std::string& text) = 0;
  virtual void FillList() = 0;
  virtual void SelectRow(int n) = 0;
  // The tray's recording icon.
  virtual void SetRecordingIcon(bool recording) = 0;
  // Once a capture from "Capture Macro" records: the program leaves the screen to the window
  // that was in front before it (tray mode) or is minimised.
  virtual void GetOutOfTheWay() = 0;
  // At the end of any capture: the program back on the screen.
  virtual void ShowProgramAgain() = 0;
  // Around "Capture Complete": the main window hidden, then shown again.
  virtual void ShowMainWindow(bool show) = 0;
  virtual void BringMainWindowToFront() = 0;
  // The program of the window in front, without its folder.
  virtual std::string TopProgramName() = 0;
  // The shared macro file's lock: taken before a quick capture adds its macro (false: the file
  // is busy, and the user has been told), given back when a capture ends, saying whether the
  // file changed.
  virtual bool TakeFileLock() { return true; }
  virtual void ReleaseFileLock(bool changed) {}
};

// One capture at a time. The capture-in-progress state covers every capture from its start to
// the end of its completion, so that dispatch refuses macros while any capture records; the
// quick state marks what only a quick capture does ("Capture Complete").
class MacroCapture {
 public:
  // current_macro is the main window's working copy: the captured macro is assembled there.
  // program_dir is the folder of the capture file and of the overflow text files.
  MacroCapture(platform::Platform platform, store::SharedIndex& index, platform::HookLibrary& hooks,
               store::MacroFile& file, startup::SettingsRecord& settings, std::string program_dir,
               store::MacroRecord& current_macro, CaptureForms& forms,
               activation::SecondWindow& second_window, CaptureHost& host);
  ~MacroCapture();
  MacroCapture(const MacroCapture&) = delete;
  MacroCapture& operator=(const MacroCapture&) = delete;

  // The quick capture of a new macro ("Start / Stop Capture"). False when refused or when it
  // could not start (the user has been told).
  bool StartACapture();
  // System command "2": starts a quick capture, or ends the running capture.
  void StartStopCapture();

  // Opens "Capture Macro" for the macro in the working copy (an existing macro: its number;
  // a new one: the number it will get) and, when the user starts the capture, lets it record.
  // For an existing macro the working copy, as the dialog left it, is written back in place
  // before recording starts. True when the capture records. The caller has taken the macro
  // file's lock (TakeFileLock); the capture gives it back when it ends or does not start.
  bool RunCaptureKeys(const CaptureKeysRequest& request);
  // "Capture Macro"'s "&Start Capture": prepares the capture file and publishes the options
  // and stop keys. Recording itself starts when the dialog has closed (RunCaptureKeys). False
  // when the capture could not be prepared (the user has been told).
  bool StartDialogCapture(const CaptureKeysRequest& request, const CaptureKeysChoice& choice);
  // Gives the macro file's lock back (once per capture), saying whether the file changed: when
  // "Capture Macro" closes without starting, and when a capture ends.
  void ReleaseLock(bool changed = false);

  // Handles kCapturedChar and kCaptureEnded; false for any other message.
  bool HandleMessage(const platform::PostedMessage& message);
  // One recorded character.
  void OnCapturedChar(uint32_t macro_number, int64_t character);
  // The hook library saw a stop key.
  void OnCaptureEnded(uint32_t macro_number);
  // Ends the running capture as its stop key would (the recording icon's command).
  void EndCapture1Click();

  bool InProgress() const { return running_; }
  // "Capture Macro" or "Capture Complete" is open.
  bool DialogOpen() const { return dialog_open_; }
  bool QuickInProgress() const { return quick_; }
  // True once after a capture has ended, and clears that: the program's next deactivation is
  // not taken for the user leaving it.
  bool TakeCaptureEndedFlag();

  // The name of the stop key ("Start / Stop Capture"'s hot key).
  std::string StopKeyName() const;
  std::string CaptureFilePath() const;
  int macro_number() const { return macro_number_; }
  int speed() const { return speed_; }
  bool stop_writing() const { return stop_writing_; }
  bool program_scope() const { return program_scope_; }
  const std::string& top_program() const { return top_program_; }

 private:
  int StopHotKey() const;
  bool OpenCaptureFile(bool timed);
  void CloseCaptureFile();
  void ReportFileError(const std::string& path, int error);
  void PublishOptions(const CaptureOptions& options);
  void PublishStopKeys(int second_hot_key);
  void BeginRecording(bool get_out_of_the_way);
  // Ends a run that cannot go on: recording off, icon back, flags cleared, capture file gone,
  // and a quick capture's placeholder removed.
  void Abandon();
  // Takes a quick capture's placeholder out of the macro file, if it is still there.
  void RemovePlaceholder();
  // The capture file's contents as macro text, or for a text too long for a macro the
  // command that plays the file it was moved to (moved_to_file); false (the user told) when
  // it cannot be read or moved.
  bool TakeCapturedText(std::string& text, bool& moved_to_file);
  void EndCapture();

  platform::Platform platform_;
  store::SharedIndex& index_;
  platform::HookLibrary& hooks_;
  store::MacroFile& file_;
  startup::SettingsRecord& settings_;
  std::string program_dir_;
  store::MacroRecord& current_macro_;
  CaptureForms& forms_;
  activation::SecondWindow& second_window_;
  CaptureHost& host_;

  bool running_ = false;       // any capture, from its start to the end of its completion
  bool quick_ = false;         // the running capture is a quick capture
  bool recording_ = false;     // the hook library has been told to record
  bool stop_writing_ = false;  // characters are ignored (the capture has ended)
  bool ended_flag_ = false;    // the one-shot flag for the next deactivation
  bool dialog_open_ = false;
  bool holds_lock_ = false;  // this capture holds the macro file's lock
  bool new_macro_ = false;  // a dialog capture of a macro not yet in the file
  bool trigword_macro_ = false;
  bool program_scope_ = false;
  int speed_ = 1;
  int macro_number_ = 0;
  std::string top_program_;
  store::MacroRecord started_record_;  // the macro as the capture started it
  // The macro in the file that receives the capture (none for a new macro), found again by
  // this when another program changed the file meanwhile.
  store::MacroIdentity identity_;
  std::FILE* capture_file_ = nullptr;
};

}  // namespace quillomat::capture
