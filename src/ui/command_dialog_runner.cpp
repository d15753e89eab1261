/*
 * Maps each script command number to its dialog form and Qt view, runs the view modally, and turns
 * a confirmed form into a DialogOutcome of token, command and record. Preset takes the record from
 * the line being changed when the line holds the expected type. Otherwise it uses the form's
 * defaults, with one choice field optionally taken from management::NewLineRecord(command).
 * MadeWith and GivenAfter differ only in whether the view gets its controls in its constructor or
 * through SetControls before exec. Both end in Outcome. Window commands with no case of their own
 * are caught by the range check after the switch.
 */
#include "ui/command_dialog_runner.h"

#include "language/file_dialogs.h"
#include "language/flow_dialogs.h"
#include "language/text_dialogs.h"
#include "language/window_dialogs.h"
#include "management/direct_editors.h"
#include "management/script_editor.h"
#include "ui/direct_editor_views.h"
#include "ui/file_dialog_views.h"
#include "ui/flow_dialog_views.h"
#include "ui/schedule_views.h"
#include "ui/text_dialog_views.h"
#include "ui/window_dialog_views.h"

namespace quillomat::ui {

namespace {

using namespace language;

// The controls a dialog opens with: a changed line's record, or the defaults for a new command
// with the choice (the field `choice` of the controls) that the command stands for.
template <class Form, class Rec, auto choice = nullptr>
auto Preset(const ScriptParams* changed_line, int command) {
  // A line holding a different record type is treated as a new command.
  if (const Rec* rec = changed_line ? std::get_if<Rec>(changed_line) : nullptr) {
    return Form::FromRecord(*rec);
  }
  auto controls = Form::Defaults();
  // choice is a pointer to member. When it is nullptr, this branch is discarded at compile time
  // and plain defaults are returned.
  if constexpr (choice != nullptr) {
    const ScriptParams fresh = management::NewLineRecord(command);
    // Only the choice field comes from the fresh record; every other field keeps the form's
    // defaults. For example, kCmdRepeatEnd opens with the kind field from its own fresh record.
    if (const Rec* rec = std::get_if<Rec>(&fresh)) controls.*choice = Form::FromRecord(*rec).*choice;
  }
  return controls;
}

// After the dialog has closed: what it gave, if it was confirmed.
template <class Form>
std::optional<DialogOutcome> Outcome(const Form& form, int opened_for) {
  // A dialog closed without confirming gives no outcome.
  if (!form.confirmed()) return std::nullopt;
  const ScriptParams params = form.result();
  // The command is derived from the record together with opened_for, not just passed through as
  // opened_for.
  return DialogOutcome{form.result_token(), management::CommandOfRecord(opened_for, params),
                       params};
}

// Views that take their controls when they are made, and views that are given them after.
template <class View, class Form, class Controls, class... Extra>
std::optional<DialogOutcome> MadeWith(Form& form, const Controls& controls, int command,
                                      platform::MessageBoxes& boxes, QWidget* parent,
                                      Extra&... extra) {
  // Extra arguments go between boxes and parent, in the order the call passes them.
  View view(form, controls, boxes, extra..., parent);
  view.exec();
  return Outcome(form, command);
}

template <class View, class Form, class Controls, class... Extra>
std::optional<DialogOutcome> GivenAfter(Form& form, const Controls& controls, int command,
                                        platform::MessageBoxes& boxes, QWidget* parent,
                                        Extra&... extra) {
  View view(form, boxes, extra..., parent);
  // The controls are in place before exec(), so the dialog opens showing them.
  view.SetControls(controls);
  view.exec();
  return Outcome(form, command);
}

bool IsWindowCommand(int command) {
  // The range test relies on the numeric order of the kCmd constants from kCmdMaximizeWindow to
  // kCmdShowWindow.
  return (command >= kCmdMaximizeWindow && command <= kCmdShowWindow) ||
         command == kCmdShutDownProgram;
}

}  // namespace

std::string QtCommandDialogs::Token(int command, QWidget* parent) {
  // There is no line, so the dialog opens on defaults. A cancelled dialog gives an empty token.
  const auto outcome = Run(command, nullptr, parent);
  return outcome ? outcome->token : std::string();
}

std::optional<DialogOutcome> QtCommandDialogs::Run(int command, const ScriptParams* line,
                                                   QWidget* parent) {
  // The desktop's windows and processes are read only when a case calls choices(), and they are
  // read afresh on each call.
  auto choices = [this] { return WindowChoices::FromDesktop(windows_, processes_); };
  switch (command) {
    case management::kInsertSymbol: {
      TDoSpecial form;
      TDoSpecialView view(form, boxes_, parent);
      view.exec();
      if (!form.confirmed()) return std::nullopt;
      // An inserted symbol is recorded as a plain text command whose text is the token.
      return DialogOutcome{form.result_token(), kCmdText, TTextRec{form.result_token()}};
    }
    case kCmdText: {
      const TTextRec* rec = line ? std::get_if<TTextRec>(line) : nullptr;
      management::TModText form(rec ? rec->text : std::string());
      // The token callback lets the text editor open other command dialogs, which re-enters Run
      // with no line.
      TModTextView view(form,
                        {boxes_, windows_, processes_,
                         [this](int c, QWidget* p) { return Token(c, p); }, nullptr},
                        parent);
      view.exec();
      // Text left empty counts as cancelled, just like not saving.
      if (!form.saved() || form.result().empty()) return std::nullopt;
      return DialogOutcome{form.result(), kCmdText, TTextRec{form.result()}};
    }
    case kCmdDate:
    case kCmdTime: {
      // A new date or time opens on the format used last.
      const bool date = command == kCmdDate;
      TDateOrTime form(date ? TDateOrTime::Kind::kDates : TDateOrTime::Kind::kTimes,
                       date ? settings_.last_date_format : settings_.last_time_format,
                       date ? settings_.suppress_zeros_in_date : settings_.suppress_zeros_in_time);
      const TDateTimeRec* rec = line ? std::get_if<TDateTimeRec>(line) : nullptr;
      // The date and time dialogs skip Preset because their defaults come from the form instance,
      // which was built from the last-used settings.
      auto outcome = GivenAfter<TDateOrTimeView>(
          form, rec ? TDateOrTime::FromRecord(*rec) : form.Defaults(), command, boxes_, parent);
      // Settings are saved only after a confirmed dialog, and only when a saver is set.
      if (outcome && save_settings_) save_settings_();
      return outcome;
    }
    case kCmdDelay: {
      TDoDelay2 form;
      return MadeWith<TDoDelay2View>(form, Preset<TDoDelay2, TDelayRec>(line, command), command,
                                     boxes_, parent);
    }
    case kCmdPause: {
      TDoPausePos form;
      return GivenAfter<TDoPausePosView>(form, Preset<TDoPausePos, TPauseRec>(line, command),
                                         command, boxes_, parent);
    }
    case kCmdRepeatStart:
    case kCmdRepeatEnd:
    case kCmdRepeatCounter:
    case kCmdRepeatPromptStart: {
      TDoRepeat form;
      return MadeWith<TDoRepeatView>(
          form, Preset<TDoRepeat, TRepeatRec, &RepeatControls::kind>(line, command), command,
          boxes_, parent);
    }
    case kCmdKeystrokeSpeed:
    case kCmdMouseSpeed:
    case kCmdMacroPlaybackSpeed: {
      TDoSpeed form;
      return MadeWith<TDoSpeedView>(
          form, Preset<TDoSpeed, TSpeedRec, &SpeedControls::kind>(line, command), command, boxes_,
          parent);
    }
    case kCmdActivateWindow:
    case kCmdLaunchProgram:
    case kCmdActivateOrLaunch:
    case kCmdLaunchAndActivate: {
      TDoActive form;
      // The window list is read before the view is built and passed to it as an extra argument.
      const WindowChoices windows = choices();
      return GivenAfter<TDoActiveView>(
          form, Preset<TDoActive, TLaunchRec, &ActiveControls::action>(line, command), command,
          boxes_, parent, windows);
    }
    case kCmdSoundBeep:
    case kCmdSoundWaveFile: {
      TDoSound form;
      return GivenAfter<TDoSoundView>(
          form, Preset<TDoSound, TSoundRec, &SoundControls::wave>(line, command), command, boxes_,
          parent, sound_);
    }
    case kCmdLoadNewMacroFile: {
      TDoSwap form;
      return MadeWith<TDoSwapView>(form, Preset<TDoSwap, TStringRec>(line, command), command,
                                   boxes_, parent);
    }
    case kCmdLoadTextFile: {
      TDoTextInsert form;
      return MadeWith<TDoTextInsertView>(form, Preset<TDoTextInsert, TStringRec>(line, command),
                                         command, boxes_, parent, shell_);
    }
    case kCmdResizeWindow:
    case kCmdRepositionWindow: {
      TDoSizeIt form;
      const WindowChoices windows = choices();
      return GivenAfter<TDoSizeItView>(
          form, Preset<TDoSizeIt, TSizePosRec, &SizeItControls::kind>(line, command), command,
          boxes_, parent, windows);
    }
    case kCmdMouseMove:
    case kCmdLeftMouseButton:
    case kCmdRightMouseButton:
    case kCmdMiddleMouseButton:
    case kCmdMouseWheel: {
      TDoMouse form;
      return GivenAfter<TDoMouseView>(
          form, Preset<TDoMouse, TMouseRec, &MouseControls::action>(line, command), command,
          boxes_, parent);
    }
    case kCmdRemark: {
      TDoRemark form;
      return MadeWith<TDoRemarkView>(form, Preset<TDoRemark, TStringRec>(line, command), command,
                                     boxes_, parent);
    }
    case kCmdClipboardCopy:
    case kCmdClipboardPaste:
    case kCmdClipboardStartCopy:
    case kCmdClipboardEndCopy:
    case kCmdClipboardFileCopy: {
      TDoClipboard form;
      return MadeWith<TDoClipboardView>(
          form, Preset<TDoClipboard, TClipRec, &ClipboardControls::kind>(line, command), command,
          boxes_, parent);
    }
    case kCmdControlKey:
    case kCmdAltKey:
    case kCmdShiftKey:
    case kCmdWinKey: {
      TDoKeyUpDown form;
      return GivenAfter<TDoKeyUpDownView>(
          form, Preset<TDoKeyUpDown, TKeyStateRec, &KeyUpDownControls::code>(line, command),
          command, boxes_, parent);
    }
    case kCmdWebSite:
    case kCmdWebFtp: {
      // The kind chosen from the command decides both the form and the defaults for a new line.
      const WebKind kind = command == kCmdWebSite ? WebKind::kWebSite : WebKind::kFtp;
      TDoWebStuff form(kind);
      const TStringRec* rec = line ? std::get_if<TStringRec>(line) : nullptr;
      return MadeWith<TDoWebStuffView>(
          form, rec ? TDoWebStuff::FromRecord(*rec) : TDoWebStuff::Defaults(kind), command,
          boxes_, parent);
    }
    case kCmdChangeDirectory:
    case kCmdDeleteFile:
    case kCmdCopyFile:
    case kCmdRenameFile: {
      TDoDOSFiles form;
      return MadeWith<TDoDOSFilesView>(
          form, Preset<TDoDOSFiles, TFileOpRec, &FileOpControls::kind>(line, command), command,
          boxes_, parent);
    }
    default:
      break;
  }
  // Commands not handled in the switch reach this check. Anything that is not a window command
  // gives no outcome.
  if (IsWindowCommand(command)) {
    TDoSystemCommand form;
    const WindowChoices windows = choices();
    return GivenAfter<TDoSystemCommandView>(
        form, Preset<TDoSystemCommand, TWindowRec, &SystemCommandControls::action>(line, command),
        command, boxes_, parent, windows);
  }
  return std::nullopt;
}

}  // namespace quillomat::ui
