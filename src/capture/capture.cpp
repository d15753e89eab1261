#include "capture/capture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "language/macro_text.h"
#include "platform/local_time.h"
#include "platform/outside_file.h"
#include "startup/program.h"
#include "store/hot_key_flags.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::capture {

namespace {

namespace fs = std::filesystem;

// Overflow files are looked for among QL0.TXT .. QL<kMaxOverflowFiles - 1>.TXT.
constexpr int kMaxOverflowFiles = 100000;

}  // namespace

std::string StartCaptureText(const std::string& stop_key_name) {
  return std::string(startup::kProgramTitle) + " macro capture will now start.\r\n\r\nUse " +
         stop_key_name + " to stop the capture.";
}

std::string CaptureDoneText(const store::MacroRecord& macro) {
  const std::string lead = std::string(startup::kProgramTitle) + " capture is complete for ";
  if (macro.activation.Get() == store::kTrigwordMacro) {
    return lead + "Trigword: " + macro.trigword.Get() + ".";
  }
  return lead + store::HotKeyName(macro.activation.Get()) + ".";
}

int ValidSpeed(int speed) { return speed >= 1 && speed <= 4 ? speed : 1; }

MacroCapture::MacroCapture(platform::Platform platform, store::SharedIndex& index,
                           platform::HookLibrary& hooks, store::MacroFile& file,
                           startup::SettingsRecord& settings, std::string program_dir,
                           store::MacroRecord& current_macro, CaptureForms& forms,
                           activation::SecondWindow& second_window, CaptureHost& host)
    : platform_(platform),
      index_(index),
      hooks_(hooks),
      file_(file),
      settings_(settings),
      program_dir_(std::move(program_dir)),
      current_macro_(current_macro),
      forms_(forms),
      second_window_(second_window),
      host_(host) {}

MacroCapture::~MacroCapture() { CloseCaptureFile(); }

std::string MacroCapture::CaptureFilePath() const { return program_dir_ + "/" + kCaptureFileName; }

int MacroCapture::StopHotKey() const {
  for (int n = 1; n <= index_.Count(); ++n) {
    if (index_.Scope(n) == store::kScopeSystem &&
        index_.ScopeName(n).starts_with(kStartStopDigit) &&
        index_.Activation(n) < store::kCatalogueSize) {
      return index_.Activation(n);
    }
  }
  return kDefaultStopHotKey;
}

std::string MacroCapture::StopKeyName() const { return store::HotKeyName(StopHotKey()); }

void MacroCapture::ReportFileError(const std::string& path, int error) {
  platform_.message_boxes.Show(platform::kErrorTitle, path + ": " + std::strerror(error));
}

bool MacroCapture::OpenCaptureFile(bool timed) {
  CloseCaptureFile();
  const std::string path = CaptureFilePath();
  capture_file_ = std::fopen(path.c_str(), "wb");
  if (!capture_file_) {
    ReportFileError(path, errno);
    return false;
  }
  if (timed) {
    const std::string_view token = language::CaptureSpeedToken(speed_);
    if (std::fwrite(token.data(), 1, token.size(), capture_file_) != token.size() ||
        std::fflush(capture_file_) != 0) {
      const int error = errno;
      CloseCaptureFile();
      std::remove(path.c_str());
      ReportFileError(path, error);
      return false;
    }
  }
  return true;
}

void MacroCapture::CloseCaptureFile() {
  if (capture_file_) std::fclose(capture_file_);
  capture_file_ = nullptr;
}

void MacroCapture::PublishOptions(const CaptureOptions& options) {
  index_.capture_keys = options.keys ? 1 : 0;
  index_.capture_mouse = options.mouse ? 1 : 0;
  index_.capture_relative_to_screen = options.relative_to_screen ? 1 : 0;
  index_.capture_time = options.time ? 1 : 0;
  // Window sizes are only meaningful for positions taken relative to the window.
  const uint8_t sizes = options.mouse && !options.relative_to_screen && options.window_size;
  index_.capture_window_sizes = index_.capture_window_sizes_copy = sizes;
  index_.capture_double_alt = options.double_alt ? 1 : 0;
  index_.capture_option_740 = index_.capture_option_765 = index_.capture_option_775 = 0;
  index_.second_stop_present = 0;
  index_.second_stop_mouse_button.Set(0);
  index_.second_stop_key_code.Set(0);
  index_.second_stop_ctrl = index_.second_stop_alt = 0;
  index_.second_stop_shift = index_.second_stop_win = 0;
  index_.capture_started = 1;
}

void MacroCapture::PublishStopKeys(int second_hot_key) {
  const store::DecipheredKey stop = store::DecipherKey(StopHotKey());
  index_.stop_mouse_button.Set(stop.mouse_button);
  index_.stop_key_code.Set(stop.key_code);
  index_.stop_ctrl = stop.ctrl;
  index_.stop_alt = stop.alt;
  index_.stop_shift = stop.shift;
  index_.stop_win = stop.win;
  if (second_hot_key >= 0 && second_hot_key < store::kCatalogueSize) {
    const store::DecipheredKey second = store::DecipherKey(second_hot_key);
    index_.second_stop_present = 1;
    index_.second_stop_mouse_button.Set(second.mouse_button);
    index_.second_stop_key_code.Set(second.key_code);
    index_.second_stop_ctrl = second.ctrl;
    index_.second_stop_alt = second.alt;
    index_.second_stop_shift = second.shift;
    index_.second_stop_win = second.win;
  }
  index_.capture_macro.Set(static_cast<uint32_t>(macro_number_));
  store::UpCapture(index_, hooks_);
}

void MacroCapture::BeginRecording(bool get_out_of_the_way) {
  if (get_out_of_the_way) host_.GetOutOfTheWay();
  host_.SetRecordingIcon(true);
  index_.capture_on = 1;
  store::UpCaptureOn(index_, hooks_);
  recording_ = true;
}

bool MacroCapture::StartACapture() {
  if (host_.EditingDisabled()) {
    host_.ShowOnTopMessage(platform::kErrorTitle, kBrowseModeRefusal);
    return false;
  }
  if (running_) {
    host_.ShowOnTopMessage(platform::kErrorTitle, kCaptureRunningRefusal);
    return false;
  }
  if (file_.Count() >= store::kMaxMacros) {
    host_.ShowOnTopMessage(platform::kErrorTitle, kMaxMacrosRefusal);
    return false;
  }
  if (!host_.TakeFileLock()) return false;
  holds_lock_ = true;

  stop_writing_ = false;
  speed_ = ValidSpeed(settings_.capture_speed);
  // The capture file comes first: a capture that cannot record leaves no macro behind.
  if (!OpenCaptureFile(settings_.capture_time)) {
    ReleaseLock(false);
    return false;
  }

  store::MacroRecord record;
  record.nickname.Set(kQuickNickname);
  record.trigword.Set(kQuickTrigword);
  record.activation.Set(store::kTrigwordMacro);
  record.scope.Set(store::kScopeGlobal);
  record.top_most_only = 1;
  // Switched on when the capture has ended: until then its Trigword must not fire, not even
  // when "capture" is typed into "Capture Complete" itself. The mark lets a placeholder that
  // a crash leaves behind be recognised and removed at the next load.
  record.active = 0;
  file_.MarkCapturePlaceholder(record);
  record.last_modified.Set(platform::ToDayCount(platform_.event_loop.Now()));
  current_macro_ = record;
  // WriteMacro raises the count; when it fails ("Saving of keystrokes failed.") nothing has
  // been reserved.
  const int n = file_.WriteMacro(-1, current_macro_);
  if (n == 0) {
    file_.EndCapturePlaceholder();
    CloseCaptureFile();
    std::remove(CaptureFilePath().c_str());
    ReleaseLock(false);
    return false;
  }
  host_.FillList();

  macro_number_ = n;
  identity_ = file_.IdentityOf(n);
  started_record_ = current_macro_;
  new_macro_ = false;
  trigword_macro_ = true;
  program_scope_ = false;
  top_program_ = host_.TopProgramName();
  PublishOptions(OptionsFromSettings(settings_));
  PublishStopKeys(-1);
  running_ = quick_ = true;

  if (settings_.capture_prompt) {
    host_.ShowOnTopMessage(kStartCaptureTitle, StartCaptureText(StopKeyName()));
    // Ended from the recording command while the message was up.
    if (!running_ || stop_writing_) return false;
  }
  BeginRecording(false);
  return true;
}

void MacroCapture::StartStopCapture() {
  if (running_) {
    EndCapture1Click();
  } else {
    StartACapture();
  }
}

bool MacroCapture::StartDialogCapture(const CaptureKeysRequest& request,
                                      const CaptureKeysChoice& choice) {
  auto& boxes = platform_.message_boxes;
  if (running_) {
    boxes.Show(platform::kErrorTitle, kCaptureRunningRefusal);
    return false;
  }
  if (request.new_macro && file_.Count() >= store::kMaxMacros) {
    boxes.Show(platform::kErrorTitle, kMaxMacrosRefusal);
    return false;
  }
  if (!request.new_macro && (request.macro_number < 1 || request.macro_number > file_.Count())) {
    return false;
  }

  speed_ = ValidSpeed(choice.options.speed);
  stop_writing_ = false;
  if (!OpenCaptureFile(choice.options.time)) return false;

  new_macro_ = request.new_macro;
  trigword_macro_ = request.trigword;
  // A new macro is appended when the capture ends; until then its number is the next one.
  macro_number_ = new_macro_ ? file_.Count() + 1 : request.macro_number;
  current_macro_.nickname.Set(platform::Trimmed(choice.nickname));
  current_macro_.scope.Set(store::kScopeGlobal);
  current_macro_.scope_name.Set("");
  current_macro_.top_most_only = 0;
  started_record_ = current_macro_;

  PublishOptions(choice.options);
  int second = -1;
  if (!request.trigword) second = current_macro_.activation.Get();
  program_scope_ = choice.program_scope;
  PublishStopKeys(second);
  running_ = true;
  quick_ = false;
  return true;
}

bool MacroCapture::RunCaptureKeys(const CaptureKeysRequest& request) {
  holds_lock_ = true;
  TCaptureKeys dialog(*this, settings_, current_macro_, request);
  dialog_open_ = true;
  forms_.ShowCaptureKeys(dialog);
  dialog_open_ = false;
  if (!dialog.started()) {
    ReleaseLock();
    return false;
  }
  if (!running_ || stop_writing_) return false;
  // The dialog's nickname and scope are kept in the file; the end reads the record back.
  identity_ = {};
  if (!new_macro_) {
    const int n = file_.WriteMacro(macro_number_, current_macro_);
    if (n == 0) {
      Abandon();
      return false;
    }
    // Another program may have moved the macro meanwhile: the file was read again.
    if (n != macro_number_) {
      macro_number_ = n;
      index_.capture_macro.Set(static_cast<uint32_t>(n));
      store::UpCapture(index_, hooks_);
    }
    identity_ = file_.IdentityOf(n);
  }
  BeginRecording(true);
  return true;
}

void MacroCapture::ReleaseLock(bool changed) {
  if (!holds_lock_) return;
  holds_lock_ = false;
  host_.ReleaseFileLock(changed);
}

bool MacroCapture::HandleMessage(const platform::PostedMessage& message) {
  if (message.message == platform::kCapturedChar) {
    OnCapturedChar(message.wparam, message.lparam);
    return true;
  }
  if (message.message == platform::kCaptureEnded) {
    OnCaptureEnded(message.wparam);
    return true;
  }
  return false;
}

void MacroCapture::OnCapturedChar(uint32_t, int64_t character) {
  if (!running_ || stop_writing_ || !capture_file_) return;
  const char c = static_cast<char>(character & 0xFF);
  if (c == 0) return;
  if (std::fputc(static_cast<unsigned char>(c), capture_file_) == EOF ||
      std::fflush(capture_file_) != 0) {
    const int error = errno;
    // Recording stops before the box is shown, so that nothing more arrives meanwhile.
    Abandon();
    ReportFileError(CaptureFilePath(), error);
  }
}

// The number the hook library reports is the one published at the start.
void MacroCapture::OnCaptureEnded(uint32_t) { EndCapture1Click(); }

void MacroCapture::EndCapture1Click() {
  // A second end (the stop key reported twice, or while "Capture Complete" is open) is not a
  // new end.
  if (!running_ || stop_writing_) return;
  EndCapture();
}

void MacroCapture::RemovePlaceholder() {
  file_.EndCapturePlaceholder();
  const int n = file_.Find(identity_);
  store::MacroRecord record;
  if (n == 0 || !file_.ReadMacro(n, record) || !record.IsUnfinishedCapture()) return;
  if (file_.DeleteMacro(n)) file_.ReloadMacroFile();
  store::SetHotKeys(index_, hooks_);
  host_.FillList();
}

void MacroCapture::Abandon() {
  const bool was_recording = recording_;
  if (quick_) RemovePlaceholder();
  CloseCaptureFile();
  std::remove(CaptureFilePath().c_str());
  stop_writing_ = true;
  if (was_recording) {
    index_.capture_on = 0;
    store::UpCaptureOn(index_, hooks_);
    recording_ = false;
    host_.SetRecordingIcon(false);
    host_.ShowProgramAgain();
  }
  running_ = quick_ = false;
  // A placeholder or the dialog's nickname may have been written: counted as a change.
  ReleaseLock(true);
}

bool MacroCapture::TakeCapturedText(std::string& text, bool& moved_to_file) {
  moved_to_file = false;
  const std::string path = CaptureFilePath();
  if (capture_file_) {
    const bool closed = std::fclose(capture_file_) == 0;
    const int error = errno;
    capture_file_ = nullptr;
    if (!closed) {
      ReportFileError(path, error);
      return false;
    }
  }
  // One byte more than a macro holds tells whether the text fits.
  const platform::OutsideText in =
      platform::ReadOutsideFileStart(path, static_cast<size_t>(store::kMaxMacroText) + 1);
  if (!in.ok() && in.status != platform::OutsideStatus::kTooLarge) {
    platform_.message_boxes.Show(platform::kErrorTitle, path + ": " + in.error);
    return false;
  }
  const std::string& contents = in.bytes;
  if (contents.size() <= static_cast<size_t>(store::kMaxMacroText)) {
    text = contents;
    return true;
  }
  // Too long for a macro: the macro plays the text from a file of its own.
  for (int i = 0; i < kMaxOverflowFiles; ++i) {
    const std::string name = "QL" + std::to_string(i) + ".TXT";
    const std::string target = program_dir_ + "/" + name;
    std::error_code exists_error;
    if (fs::exists(target, exists_error) || exists_error) continue;
    std::error_code moved;
    fs::rename(path, target, moved);
    if (moved) {
      platform_.message_boxes.Show(platform::kErrorTitle, target + ": " + moved.message());
      return false;
    }
    text = "<TFILE:" + target + ">";
    moved_to_file = true;
    return true;
  }
  platform_.message_boxes.Show(platform::kErrorTitle, program_dir_ + ": " + std::strerror(EEXIST));
  return false;
}

void MacroCapture::EndCapture() {
  stop_writing_ = true;
  top_program_ = host_.TopProgramName();
  host_.SetRecordingIcon(false);
  index_.capture_on = 0;
  store::UpCaptureOn(index_, hooks_);
  recording_ = false;

  // A change that another program made to the macro file while the capture ran is taken in
  // now, and the macro looked for again, before its number is used.
  file_.ReloadIfChangedOutside();
  int n = new_macro_ ? 0 : file_.Find(identity_);
  store::MacroRecord record = started_record_;
  if (!quick_ && !new_macro_ && (n == 0 || !file_.ReadMacro(n, record))) {
    // The recaptured macro is gone: the recording is not written over another macro.
    CloseCaptureFile();
    host_.BringMainWindowToFront();
    // The dialog's nickname had been written before the recording started.
    ReleaseLock(true);
    platform_.message_boxes.Show(
        platform::kErrorTitle,
        "Another program changed the macro file " + file_.CurrentFile() + ", and the macro \"" +
            started_record_.nickname.Get() +
            "\" that was being captured is no longer in it. The recording has not been saved; "
            "it is kept in " +
            CaptureFilePath() + " until the next capture starts.");
    host_.ShowProgramAgain();
    running_ = quick_ = false;
    host_.FillList();
    ended_flag_ = true;
    return;
  }
  current_macro_ = record;
  current_macro_.last_modified.Set(platform::ToDayCount(platform_.event_loop.Now()));

  std::string text;
  bool moved_to_file = false;
  bool saved = false;
  if (TakeCapturedText(text, moved_to_file)) {
    current_macro_.SetText(text);
    if (quick_) {
      host_.ShowMainWindow(false);
      TCapComplete dialog(index_, settings_, current_macro_, top_program_, second_window_);
      dialog_open_ = true;
      forms_.ShowCapComplete(dialog);
      dialog_open_ = false;
      host_.ShowMainWindow(true);
      // Completed or not, the macro is an ordinary one from now on.
      current_macro_.ClearUnfinishedCapture();
      current_macro_.active = 1;
    } else if (program_scope_) {
      current_macro_.scope.Set(store::kScopeProgram);
      current_macro_.scope_name.Set(top_program_);
      current_macro_.top_most_only = 1;
    }
    // WriteMacro tells the user itself when the macro file cannot be written. A quick
    // capture whose placeholder another program removed is added anew.
    int written = 0;
    if (n > 0) {
      written = file_.WriteMacro(n, current_macro_);
    } else if (file_.Count() >= store::kMaxMacros) {
      platform_.message_boxes.Show(platform::kErrorTitle, kMaxMacrosRefusal);
    } else {
      written = file_.WriteMacro(-1, current_macro_);
    }
    saved = written > 0;
    if (saved) n = written;
    // The capture file goes once its text is safe in the macro file.
    if (saved && !moved_to_file) std::remove(CaptureFilePath().c_str());
    store::SetHotKeys(index_, hooks_);
  }
  // A placeholder that was not completed plays nothing: it goes.
  if (quick_ && !saved) RemovePlaceholder();
  file_.EndCapturePlaceholder();
  host_.BringMainWindowToFront();
  // A quick capture's placeholder and a recapture's nickname were written at the start.
  ReleaseLock(saved || quick_ || !new_macro_);
  if (saved && !quick_) host_.ShowOnTopMessage(kCaptureDoneTitle, CaptureDoneText(current_macro_));

  host_.ShowProgramAgain();
  running_ = quick_ = false;
  host_.FillList();
  if (n > 0) host_.SelectRow(n);
  ended_flag_ = true;
}

bool MacroCapture::TakeCaptureEndedFlag() {
  const bool flag = ended_flag_;
  ended_flag_ = false;
  return flag;
}

}  // namespace quillomat::capture
