#include "management/main_win.h"

#include <algorithm>
#include <cstring>

#include "management/macro_list_text.h"
#include "platform/files.h"
#include "startup/settings_file.h"
#include "store/hot_key_flags.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {

namespace {

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TMainWin::TMainWin(startup::Program& program, MainWinView& view, platform::PlaybackForms& forms,
                   activation::MenuWindow& menu_window, capture::CaptureForms& capture_forms)
    : program_(program), view_(view), capture_forms_(capture_forms) {
  player_ = std::make_unique<player::Player>(program_.platform(), forms, *this, files_);
  dispatch_ = std::make_unique<activation::HotKeyDispatch>(
      program_.platform(), program_.index(), program_.hooks(), program_.macro_file(),
      program_.settings(), *player_, menu_window, *this, program_.paths().program_dir + "/Icons");
  scheduler_ = std::make_unique<activation::Scheduler>(
      program_.platform().event_loop, program_.index(), program_.settings(), *this);
  trigwords_ = std::make_unique<activation::TrigwordEngine>(
      program_.platform(), program_.index(), dispatch_->playback(), program_.settings(), *this);
  second_window_ = std::make_unique<activation::SecondWindow>(program_.index(), program_.hooks(),
                                                              view_.WindowHandle());
  capture_ = std::make_unique<capture::MacroCapture>(
      program_.platform(), program_.index(), program_.hooks(), program_.macro_file(),
      program_.settings(), program_.paths().program_dir, current_macro_, capture_forms_,
      *second_window_, *this);
  list_ = std::make_unique<TMacroList>(program_, current_macro_, *this);
  network_ = std::make_unique<NetworkLock>(program_.platform(), program_.settings(), *this);
  program_.macro_file().SetReloadListener([this] { AfterOutsideReload(); });
}

TMainWin::~TMainWin() {
  program_.macro_file().SetReloadListener(nullptr);
  if (!closing_) program_.platform().event_loop.SetMessageHandler(nullptr);
}

bool TMainWin::FormCreate() {
  auto& platform = program_.platform();
  auto& settings = program_.settings();
  auto& index = program_.index();
  auto& hooks = program_.hooks();
  const uint32_t handle = view_.WindowHandle();

  closing_ = false;
  // "Use Tray" stays as the user set it; without a notification area the program runs as if
  // it were off until one appears.
  tray_available_ = view_.TraySupported();

  remap_block_ =
      platform.named_objects.CreateBlock(startup::kRemapBlockName, startup::kRemapBlockSize);
  if (!remap_block_) {
    program_.Fatal(startup::kBlockNotCreated);
    return false;
  }
  PutLe32(remap_block_->Data(), handle);
  remap_block_->Data()[103] = 0;

  cbt_block_ = platform.named_objects.CreateBlock(startup::kCbtBlockName, startup::kCbtBlockSize);
  if (!cbt_block_) {
    program_.Fatal(startup::kBlockNotCreated);
    return false;
  }
  uint8_t* cbt = cbt_block_->Data();
  PutLe32(cbt, handle);
  PutLe32(cbt + 8, handle);
  PutLe32(cbt + 12, handle);
  cbt_hook_ = hooks.QlxHookCBT();
  PutLe32(cbt + 4, cbt_hook_);
  cbt[16] = 1;

  // The index starts with no capture, the main window as both windows, no programs.
  index.capture_option_740 = index.capture_double_alt = 0;
  index.capture_option_765 = index.capture_option_775 = 0;
  index.capture_window_sizes = index.capture_window_sizes_copy = 0;
  index.capture_keys = index.capture_mouse = index.capture_relative_to_screen = 0;
  index.capture_time = 0;
  index.stop_key_code.Set(0);
  index.stop_ctrl = index.stop_alt = index.stop_shift = 0;
  index.init_flag = 0;
  index.flag_14296 = 0;
  index.nt = 1;
  hooks.QlxUpCapture(index);
  hooks.QlxUpInit(index);
  index.main_window.Set(handle);
  hooks.QlxUpWindow(index);
  store::SetSecWind(index, hooks, handle, false);
  index.top_program.Set("");
  hooks.QlxUpProg(index);
  index.capture_on = 0;
  hooks.QlxUpCaptureOn(index);
  for (auto& name : index.running_programs) name.Set("");
  index.running_program_count.Set(0);
  hooks.QlxUpProgs(index);

  store::SetHotKeys(index, hooks);
  // What the hook library reports is handled on this thread, in order.
  platform.event_loop.SetMessageHandler(
      [this](const platform::PostedMessage& message) { HandleMessage(message); });
  index.keyboard_hook.Set(hooks.QlxHookKeyboard());
  index.mouse_hook.Set(hooks.QlxHookMouse());
  hooks.QlxUpKeyHook(index);
  hooks.QlxUpMouseHook(index);

  start_flags_ = {};
  if (program_.settings().network_mode) network_->SetUpLockFile(program_.settings().current_file);
  for (const auto& argument : program_.arguments()) ApplyArgument(argument);
  // What a killed run left remapped is put back before this file's remapping is applied.
  if (platform.keyboard_remap) platform.keyboard_remap->RestoreLeftover();
  GetSwapFile();
  network_->UpdateSyncTimer(true);

  view_.SetGeometry({settings.left, settings.top, settings.width, settings.height});
  SetCommandsForTray();
  SetButtons(commands_, index.Count() > 0, modes());
  SetMenuLastFiles(commands_, settings.last_files, modes());
  PushCommands();
  view_.SetProgramTrayIcon(settings.use_tray);
  DoMenuTaskIcon();
  view_.HoldOffScreenSaver(ScreenSaverHeldOff());

  // The schedule: its check runs every "Timer Seconds" while a timed macro is active, and
  // the start-up macros play 5 s after the window is created.
  scheduler_->CheckAndSetTime();
  view_.StartTimer(kStartUpTimer, activation::kStartUpMacroDelayMs, true);
  view_.StartTimer(kFileCheckTimer, kFileCheckMs, false);
  return true;
}

void TMainWin::ApplyArgument(const std::string& argument) {
  const startup::CommandLineEffects effects = startup::ProcessParam(argument, program_.settings());
  start_flags_.hide_on_first_paint |= effects.hide_on_first_paint;
  start_flags_.browse |= effects.browse;
  start_flags_.browse_all |= effects.browse_all;
  if (effects.network_mode_switched_on) network_->SetUpLockFile(program_.settings().current_file);
  if (!effects.file_to_load.empty()) LoadFromCommandLine(effects.file_to_load);
}

void TMainWin::LoadFromCommandLine(const std::string& path) {
  program_.settings().current_file = path;
  if (program_.settings().network_mode) network_->SetUpLockFile(path);
  program_.macro_file().LoadMacroFile(path);
  store::SetHotKeys(program_.index(), program_.hooks());
  DoCaption();
  FillList();
  scheduler_->CheckAndSetTime();
}

void TMainWin::FormShow() {
  const auto& settings = program_.settings();
  DoCaption();
  view_.SetUseSpeed(settings.use_speed);
  view_.SetGridFonts(settings.grid_title_font, settings.grid_font);
  view_.SetColumnWidths(settings.col1_width, settings.col2_width, settings.col3_width);
  FillList();
}

void TMainWin::FormActivate() {
  // The desktop gives a program no start show command to honour; the window opens as the
  // window manager places it.
}

void TMainWin::FormPaint() {
  if (!start_flags_.hide_on_first_paint) return;
  start_flags_.hide_on_first_paint = false;
  view_.HideWindow();
}

void TMainWin::FormClose() {
  closing_ = true;
  // A lock still held (a command cut short by the close) goes back; what it did is unknown,
  // so the others read the file again.
  while (network_->holding()) network_->ReleaseSyncFile(true);
  program_.platform().event_loop.SetMessageHandler(nullptr);
  auto& hooks = program_.hooks();
  hooks.QlxUnHook(program_.index().keyboard_hook.Get());
  hooks.QlxUnHook(program_.index().mouse_hook.Get());
  if (remap_hook_) hooks.QlxUnHook(remap_hook_);
  remap_hook_ = 0;
  keys_remapped_ = false;
  // The keyboard types its own characters again.
  if (auto* keyboard = program_.platform().keyboard_remap) keyboard->Apply({});
  hooks.QlxUnHook(cbt_hook_);
  ClearMenuTaskIcon();
  cbt_block_.reset();
  remap_block_.reset();

  auto& settings = program_.settings();
  const WindowGeometry g = view_.Geometry();
  settings.width = g.width;
  settings.height = g.height;
  settings.left = g.left;
  settings.top = g.top;
  const std::string& path = program_.paths().settings_file;
  if (!startup::SaveSettings(path, settings)) {
    program_.platform().message_boxes.Show("Error",
                                           "The settings could not be saved to " + path + ".");
  }
}

std::string TMainWin::DisplayName() const {
  std::string name = platform::FileNamePart(platform::FullPath(program_.settings().current_file));
  return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

void TMainWin::DoCaption() {
  std::optional<std::string> date_time;
  if (program_.settings().show_date) date_time = view_.DateTimeText();
  view_.SetCaption(CaptionText(DisplayName(), date_time, modes()));
}

std::vector<MacroListRow> TMainWin::Rows() const {
  const auto& index = program_.index();
  const auto& settings = program_.settings();
  std::vector<MacroListRow> rows;
  for (int n : list_->row_macro()) {
    rows.push_back({n, ActivationText(index.Activation(n), settings.trigwords[n]),
                    settings.nicknames[n], ScopeText(index.Scope(n), index.ScopeName(n)),
                    index.Active(n)});
  }
  return rows;
}

// The editors fill the list again after every change of the file; the macro tray icons follow.
void TMainWin::FillList() {
  list_->Sort();
  view_.SetRows(Rows());
  DoMenuTaskIcon();
  PushCommands();
}

void TMainWin::AfterListChange() {
  list_->Sort();
  view_.SetRows(Rows());
  DoMenuTaskIcon();
  if (selected_ > program_.index().Count()) selected_ = 0;
  SetButtons(commands_, program_.index().Count() > 0, modes());
  if (selected_ > 0) RowClick(selected_);
  view_.HoldOffScreenSaver(ScreenSaverHeldOff());
  PushCommands();
}

// A running capture holds off another one.
void TMainWin::PushCommands() {
  if (!capture_->InProgress()) {
    view_.SetCommands(commands_);
    return;
  }
  MainCommands shown = commands_;
  shown.recapture.enabled = false;
  view_.SetCommands(shown);
}

void TMainWin::SetCommandsForTray() {
  const auto& settings = program_.settings();
  SetTrayItems(commands_, settings.use_tray, tray_available_, modes());
  commands_.show_date.checked = settings.show_date;
  commands_.disable_screen_saver.checked = settings.disable_screen_saver;
  ApplyBrowseModes(commands_, modes());
}

bool TMainWin::SaveSettingsFile() {
  const std::string& path = program_.paths().settings_file;
  if (startup::SaveSettings(path, program_.settings())) return true;
  program_.platform().message_boxes.Show(platform::kErrorTitle,
                                         "The settings could not be saved to " + path + ".");
  return false;
}

void TMainWin::RowClick(int n) {
  const auto& index = program_.index();
  selected_ = n >= 1 && n <= index.Count() ? n : 0;
  if (selected_ == 0 || modes().any()) return;
  RowClicked(commands_, {index.Scope(n), index.Activation(n), index.Active(n)}, modes());
  PushCommands();
}

// The click that came first has selected the row.
void TMainWin::RowDoubleClick(int n) {
  RowClick(n);
  if (selected_ > 0 && !modes().any()) DoTheScript(selected_);
}

int TMainWin::CommonChecks() {
  auto& boxes = program_.platform().message_boxes;
  if (program_.index().Count() == 0) {
    boxes.Show(platform::kErrorTitle, kNoMacros);
    return 0;
  }
  if (selected_ == 0) {
    boxes.Show(platform::kErrorTitle, kNoSelection);
    return 0;
  }
  return selected_;
}

void TMainWin::DoActivate() {
  if (modes().any()) return;
  const int n = CommonChecks();
  // A list that another program's change has made stale is shown again first.
  if (n == 0 || CheckMacroFile()) return;
  auto& index = program_.index();
  if (index.Scope(n) == store::kScopeSystem) return;
  const bool now_active = !index.Active(n);
  if (!BeginFileChange()) return;
  if (!program_.macro_file().SetMacroActive(n, now_active)) {
    EndFileChange(false);
    return;
  }
  SetActivateCaption(commands_, now_active);
  if (index.Activation(n) == store::kTimedMacro) scheduler_->CheckAndSetTime();
  store::SetHotKeys(index, program_.hooks());
  AfterListChange();
  EndFileChange(true);
}

void TMainWin::RecaptureClick() {
  const int n = CommonChecks();
  if (n > 0) DoCapture(n);
}

void TMainWin::ModifyClick() {
  const int n = CommonChecks();
  if (n > 0) DoModify(n);
}

void TMainWin::ScriptingClick() {
  const int n = CommonChecks();
  if (n > 0) DoTheScript(n);
}

bool TMainWin::EditorFor(int n, EditorRequest& request) {
  const auto& index = program_.index();
  const uint16_t scope = index.Scope(n);
  if (scope == store::kScopeSystem) {
    DoSystemKeys(n);
    return false;
  }
  const uint16_t activation = current_macro_.activation.Get();
  if (activation == store::kTimedMacro) {
    request = {EditorKind::kTimed, "", false};
  } else if (activation == store::kTrigwordMacro) {
    request = {EditorKind::kTrigword, current_macro_.trigword.Get(), false};
  } else {
    request = {EditorKind::kHotKey, store::HotKeyName(activation), false};
    // Another macro holding the same hot key everywhere leaves this one a window or program.
    for (int k = 1; k <= index.Count(); ++k) {
      const uint16_t other = index.Scope(k);
      if (k != n && index.Activation(k) == activation &&
          (other == store::kScopeGlobal || other == store::kScopePopupMenu ||
           other == store::kScopeSystem)) {
        request.also_global = true;
      }
    }
  }
  return true;
}

template <class Show>
void TMainWin::WithEditorOpen(Show show) {
  dispatch_->UnHookTheKeyboard();
  editor_open_ = true;
  show();
  editor_open_ = false;
  dispatch_->HookTheKeyboard();
}

bool TMainWin::StoreEditedMacro(int n) {
  const int at = program_.macro_file().WriteMacro(n, current_macro_);
  if (at == 0) return false;
  AfterMacroChange(at, current_macro_.activation.Get() == store::kTimedMacro);
  return true;
}

void TMainWin::AfterMacroChange(int n, bool timed) {
  if (timed) scheduler_->CheckAndSetTime();
  store::SetHotKeys(program_.index(), program_.hooks());
  selected_ = n;
  AfterListChange();
  if (n > 0) view_.SelectRow(n);
}

bool TMainWin::RunMenuBuilder(bool modify, int n, const std::string& heading) {
  TDoBuildMenu form(
      current_macro_, modify, heading,
      [this](int k, store::MacroRecord& record) { return ReadMacro(k, record); },
      program_.index().Count(), IconsDir());
  WithEditorOpen([&] { view_.ShowBuildMenu(form); });
  return form.saved();
}

// "Modify Popup Menu": the builder on macro n, written back in place (the list's refresh also
// rebuilds the macro tray icons, which follow the menu's tray option).
bool TMainWin::ModifyPopupMenu(int n) {
  if (program_.index().Scope(n) != store::kScopePopupMenu) return false;
  if (!BeginFileChange()) return true;
  const bool saved = RunMenuBuilder(true, n, store::HotKeyName(current_macro_.activation.Get()));
  EndFileChange(saved && StoreEditedMacro(n));
  return true;
}

void TMainWin::DoModify(int n) {
  // Row n of a list that another program's change has made stale is not taken for a macro.
  if (modes().any() || CheckMacroFile() || !ReadMacro(n, current_macro_)) return;
  if (ModifyPopupMenu(n)) return;
  EditorRequest request;
  if (!EditorFor(n, request) || !BeginFileChange()) return;
  TModHotKeys form(current_macro_, request.kind, true, request.also_global, IconsDir());
  WithEditorOpen([&] { view_.ShowModHotKeys(form, request.heading); });
  EndFileChange(form.saved() && StoreEditedMacro(n));
}

void TMainWin::DoTheScript(int n) {
  if (modes().any() || CheckMacroFile() || !ReadMacro(n, current_macro_)) return;
  if (ModifyPopupMenu(n)) return;
  EditorRequest request;
  if (!EditorFor(n, request) || !BeginFileChange()) return;
  TDoScripting form(current_macro_, request.kind, true, request.also_global, IconsDir());
  WithEditorOpen([&] { view_.ShowScripting(form, request.heading); });
  EndFileChange(form.saved() && StoreEditedMacro(n));
}

void TMainWin::CopyClick() {
  const int n = CommonChecks();
  if (n > 0) DoCopy(n);
}

void TMainWin::RenameClick() {
  const int n = CommonChecks();
  if (n > 0) DoMove(n);
}

void TMainWin::RemoveClick() {
  const int n = CommonChecks();
  if (n > 0) DoClear(n);
}

void TMainWin::DoAdd() {
  if (modes().any() || CheckMacroFile()) return;
  auto& index = program_.index();
  if (index.Count() >= store::kMaxMacros) {
    program_.platform().message_boxes.Show(platform::kErrorTitle, kMaxMacrosReached);
    return;
  }
  if (!BeginFileChange()) return;
  // A new macro starts empty and active; what an earlier command left in the working copy
  // stays out of it.
  current_macro_ = store::MacroRecord{};
  current_macro_.active = 1;
  current_macro_.last_modified.Set(platform::ToDayCount(program_.platform().event_loop.Now()));
  const int new_number = index.Count() + 1;
  TAddNewHotKey form(index, current_macro_, *second_window_, new_number);
  editor_open_ = true;
  view_.ShowAddNewHotKey(form);
  editor_open_ = false;
  const AddRequest request = form.request();
  // A new timed macro starts from the default schedule, which its editor's "Set Schedule" shows.
  if (request.kind == EditorKind::kTimed) {
    activation::DefaultTimer(current_macro_, program_.platform().event_loop.Now());
  }
  if (request.editor == AddEditor::kCapture) {
    // The capture adds the macro when it ends, and releases the lock then.
    RunAddEditor(request, new_number);
    return;
  }
  if (!RunAddEditor(request, new_number)) {
    FillList();
    EndFileChange(false);
    return;
  }
  const int at = program_.macro_file().WriteMacro(-1, current_macro_);
  if (at > 0) AfterMacroChange(at, current_macro_.activation.Get() == store::kTimedMacro);
  EndFileChange(at > 0);
}

bool TMainWin::RunAddEditor(const AddRequest& request, int new_number) {
  switch (request.editor) {
    case AddEditor::kNone:
      return false;
    case AddEditor::kDirect: {
      TModHotKeys editor(current_macro_, request.kind, false, request.also_global, IconsDir());
      WithEditorOpen([&] { view_.ShowModHotKeys(editor, request.heading); });
      return editor.saved();
    }
    case AddEditor::kScript: {
      TDoScripting editor(current_macro_, request.kind, false, request.also_global, IconsDir());
      WithEditorOpen([&] { view_.ShowScripting(editor, request.heading); });
      return editor.saved();
    }
    case AddEditor::kCapture: {
      capture::CaptureKeysRequest capture;
      capture.macro_number = new_number;
      capture.activation_text = request.heading;
      capture.trigword = request.kind == EditorKind::kTrigword;
      capture.new_macro = true;
      capture.hot_key_used_globally = request.also_global;
      return capture_->RunCaptureKeys(capture);
    }
    case AddEditor::kMenuBuilder:
      return RunMenuBuilder(false, new_number, request.heading);
  }
  return false;
}

void TMainWin::CopyOrMove(int n, bool copy) {
  if (modes().any() || CheckMacroFile()) return;
  auto& index = program_.index();
  auto& boxes = program_.platform().message_boxes;
  if (copy && index.Count() >= store::kMaxMacros) {
    boxes.Show(platform::kErrorTitle, kMaxMacrosReached);
    return;
  }
  if (!BeginFileChange()) return;
  if (!ReadMacro(n, current_macro_)) {
    EndFileChange(false);
    return;
  }
  // A system macro's hot key is changed in its own dialog, and it is never copied.
  if (current_macro_.scope.Get() == store::kScopeSystem) {
    EndFileChange(false);
    if (!copy) DoSystemKeys(n);
    return;
  }
  const bool was_timed = current_macro_.activation.Get() == store::kTimedMacro;
  TCopyOrMove form(index, current_macro_, *second_window_, copy,
                   CopyOrMoveHeading(copy, current_macro_), program_.platform().event_loop.Now());
  editor_open_ = true;
  view_.ShowCopyOrMove(form);
  if (form.done() && form.schedule_wanted()) view_.ShowSchedule(current_macro_);
  editor_open_ = false;
  if (!form.done()) {
    EndFileChange(false);
    return;
  }
  const int at = program_.macro_file().WriteMacro(copy ? -1 : n, current_macro_);
  const bool timed = current_macro_.activation.Get() == store::kTimedMacro || (!copy && was_timed);
  if (at > 0) AfterMacroChange(at, timed);
  EndFileChange(at > 0);
}

void TMainWin::DoClear(int n) {
  if (modes().any() || CheckMacroFile()) return;
  auto& index = program_.index();
  auto& file = program_.macro_file();
  auto& boxes = program_.platform().message_boxes;
  if (!BeginFileChange()) return;
  store::MacroRecord removed;
  if (!ReadMacro(n, removed) || removed.scope.Get() == store::kScopeSystem ||
      boxes.Show(kDeleteTitle, RemoveQuestion(removed), platform::MessageButtons::kYesNo) !=
          platform::MessageResult::kYes) {
    EndFileChange(false);
    return;
  }
  // The popup menus that list macro n, and every menu whose numbers move with the removal.
  std::vector<std::pair<int, store::MacroRecord>> menus, originals;
  bool listed = false;
  for (int k = 1; k <= index.Count(); ++k) {
    store::MacroRecord menu;
    if (k == n || index.Scope(k) != store::kScopePopupMenu || !ReadMacro(k, menu)) continue;
    listed = listed || MenuLists(menu, n);
    const store::MacroRecord original = menu;
    if (RemoveMenuItem(menu, n)) {
      menus.emplace_back(k, menu);
      originals.emplace_back(k, original);
    }
  }
  if (listed && boxes.Show(kDeleteTitle, RemoveFromMenuQuestion(removed),
                           platform::MessageButtons::kYesNo) != platform::MessageResult::kYes) {
    EndFileChange(false);
    return;
  }
  for (const auto& [k, menu] : menus) {
    // WriteMacro has told the user; the macro stays rather than leave the menus half renumbered
    // behind a removal.
    if (file.WriteMacro(k, menu) == 0) {
      AfterMacroChange(selected_, false);
      EndFileChange(true);
      return;
    }
  }
  const bool was_menu = removed.scope.Get() == store::kScopePopupMenu;
  const bool was_timed = removed.activation.Get() == store::kTimedMacro;
  const bool deleted = file.DeleteMacro(n);
  // A removal that failed leaves the menus as they were, pointing at the macros they listed.
  if (!deleted) {
    for (const auto& [k, original] : originals) file.WriteMacro(k, original);
  }
  if (was_menu) ClearMenuTaskIcon();
  file.ReloadMacroFile();
  const int count = index.Count();
  selected_ = count == 0 ? 0 : std::min(n, count);
  AfterMacroChange(selected_, was_timed);
  EndFileChange(deleted || !menus.empty());
}

void TMainWin::DoSystemKeys(int n) {
  auto& index = program_.index();
  if (modes().any() || n < 1 || n > index.Count() || index.Scope(n) != store::kScopeSystem) return;
  TSystemKeys form(
      program_.macro_file(), index, program_.settings(), *second_window_,
      [this] { return startup::SaveSettings(program_.paths().settings_file, program_.settings()); },
      program_.paths().settings_file, TSystemKeys::CommandOf(index.ScopeName(n)));
  if (!BeginFileChange()) return;
  // The keyboard hook stays on: it reports the hot keys pressed in the dialog's fields.
  editor_open_ = true;
  view_.ShowSystemKeys(form, program_.platform().message_boxes);
  editor_open_ = false;
  EndFileChange(form.records_changed());
  if (!form.records_changed()) return;
  store::SetHotKeys(index, program_.hooks());
  selected_ = n;
  AfterListChange();
  view_.SelectRow(n);
}

void TMainWin::ExportClick() {
  if (modes().any()) return;
  OpenMacroFile file(program_.macro_file(), program_.index(), program_.settings().nicknames,
                     program_.settings().trigwords, program_.platform().event_loop);
  TMyExport form(file, program_.platform().message_boxes);
  // The list holds macro numbers: the file is not read again while it is open.
  editor_open_ = true;
  view_.ShowExport(form);
  editor_open_ = false;
}

void TMainWin::ImportClick() {
  if (modes().any()) return;
  auto& index = program_.index();
  OpenMacroFile file(program_.macro_file(), index, program_.settings().nicknames,
                     program_.settings().trigwords, program_.platform().event_loop);
  TMyImport form(file, program_.platform().message_boxes);
  if (!BeginFileChange()) return;
  editor_open_ = true;
  view_.ShowImport(form);
  editor_open_ = false;
  const bool changed = form.appended() > 0;
  if (changed) {
    // Imported timed macros wait for the scheduler's next recomputation.
    store::SetHotKeys(index, program_.hooks());
    AfterListChange();
  }
  EndFileChange(changed);
}

std::string TMainWin::IconsDir() const { return program_.paths().program_dir + "/Icons"; }

void TMainWin::NewFileClick() {
  if (modes().any()) return;
  if (auto path = view_.AskMacroFile(true)) OpenChosenFile(*path);
}

void TMainWin::OpenFileClick() {
  if (modes().browse_all) return;
  if (auto path = view_.AskMacroFile(false)) OpenChosenFile(*path);
}

void TMainWin::OpenChosenFile(const std::string& path) {
  if (!HasMacroFileExtension(path)) {
    program_.platform().message_boxes.Show(platform::kErrorTitle, kInvalidFileType);
    return;
  }
  SwapMacroFile(path);
}

void TMainWin::LastFileClick(int k) {
  if (modes().browse_all || k < 1 || k > store::kRecentFileCount) return;
  const std::string path = program_.settings().last_files[static_cast<size_t>(k - 1)];
  if (path.empty() || !program_.macro_file().OpenSaveFile(path)) return;
  if (program_.settings().network_mode) network_->SetUpLockFile(path);
  store::SetHotKeys(program_.index(), program_.hooks());
  GetSwapFile();
  DoCaption();
  selected_ = 0;
  scheduler_->CheckAndSetTime();
  SetMenuLastFiles(commands_, program_.settings().last_files, modes());
  AfterListChange();
}

void TMainWin::HideClick() {
  if (!UseTray() || modes().browse_all) return;
  RememberListRow();
  ShowApplicationWindow(false);
  view_.ShowWindow(false);
}

void TMainWin::UseTrayClick() {
  if (!tray_available_ || modes().browse_all) return;
  auto& settings = program_.settings();
  settings.use_tray = !settings.use_tray;
  view_.SetProgramTrayIcon(settings.use_tray);
  SetCommandsForTray();
  PushCommands();
  SaveSettingsFile();
}

void TMainWin::DoMenuTaskIcon() {
  const auto& index = program_.index();
  auto icons = MacroTrayIcons(
      index.Count(), [&index](int n) { return index.Scope(n); },
      [this](int n, store::MacroRecord& record) { return ReadMacro(n, record); },
      program_.paths().program_dir + "/Icons", platform::FileExists);
  // Icons that stay as they were are not made again.
  if (icons == macro_tray_icons_) return;
  macro_tray_icons_ = std::move(icons);
  view_.SetMacroTrayIcons(macro_tray_icons_);
}

void TMainWin::ClearMenuTaskIcon() {
  if (macro_tray_icons_.empty()) return;
  macro_tray_icons_.clear();
  view_.SetMacroTrayIcons(macro_tray_icons_);
}

void TMainWin::MacroTrayIconClick(int n, int cursor_x) {
  if (closing_) return;
  // A file changed outside is read again first (its icons with it); an icon that it no longer
  // has, or that no longer belongs to a popup menu, shows nothing.
  CheckMacroFile();
  bool shown = false;
  for (const auto& icon : macro_tray_icons_) shown |= icon.number == n;
  if (!shown || program_.index().Scope(n) != store::kScopePopupMenu) return;
  dispatch_->TrayIconMenu(n, cursor_x, program_.platform().windows.Foreground());
}

void TMainWin::CheckTray() {
  const bool available = view_.TraySupported();
  if (available == tray_available_) return;
  tray_available_ = available;
  SetCommandsForTray();
  PushCommands();
}

void TMainWin::ShowDateClick() {
  if (modes().browse_all) return;
  auto& settings = program_.settings();
  settings.show_date = !settings.show_date;
  commands_.show_date.checked = settings.show_date;
  DoCaption();
  UpdateSchedulerTimer();
  PushCommands();
  SaveSettingsFile();
}

void TMainWin::DisableScreenSaverClick() {
  if (modes().any()) return;
  auto& settings = program_.settings();
  settings.disable_screen_saver = !settings.disable_screen_saver;
  commands_.disable_screen_saver.checked = settings.disable_screen_saver;
  view_.HoldOffScreenSaver(ScreenSaverHeldOff());
  PushCommands();
  SaveSettingsFile();
}

bool TMainWin::ScreenSaverHeldOff() {
  return dispatch_->SysCommandHandler(activation::SysCommand::kScreenSave);
}

void TMainWin::AppearanceClick() {
  if (modes().any()) return;
  auto& settings = program_.settings();
  TDoAppear form(settings);
  options_open_ = true;
  view_.ShowAppearance(form, program_.platform().message_boxes);
  options_open_ = false;
  if (!form.accepted()) return;
  view_.SetColumnWidths(settings.col1_width, settings.col2_width, settings.col3_width);
  view_.SetGridFonts(settings.grid_title_font, settings.grid_font);
  view_.SetUseSpeed(settings.use_speed);
  SaveSettingsFile();
}

bool TMainWin::ListedMacros(std::vector<store::MacroRecord>& macros) {
  // A file changed by another program is read again first, so the rows are its macros.
  CheckMacroFile();
  macros.clear();
  for (int n : list_->row_macro()) {
    store::MacroRecord macro;
    if (!ReadMacro(n, macro)) {
      program_.platform().message_boxes.Show(
          platform::kErrorTitle, "The macros could not be read from " + current_file() + ".");
      return false;
    }
    macros.push_back(macro);
  }
  return true;
}

void TMainWin::OutputClick() {
  if (modes().browse_all) return;
  auto& boxes = program_.platform().message_boxes;
  if (program_.index().Count() == 0) {
    boxes.Show(platform::kErrorTitle, kNoMacros);
    return;
  }
  std::vector<store::MacroRecord> macros;
  if (!ListedMacros(macros)) return;
  TDoOutput form(std::move(macros));
  options_open_ = true;
  view_.ShowDoOutput(form, boxes);
  options_open_ = false;
  SaveSettingsFile();
}

void TMainWin::PrintClick() {
  if (modes().browse_all) return;
  if (view_.PrinterBusy()) {
    program_.platform().message_boxes.Show(platform::kErrorTitle, kPrinterBusy);
    return;
  }
  std::vector<store::MacroRecord> macros;
  if (!ListedMacros(macros)) return;
  std::vector<PrintRow> rows;
  for (const auto& macro : macros) rows.push_back(PrintRowOf(macro));
  options_open_ = true;
  view_.PrintMacroList(platform::FullPath(current_file()), rows,
                       program_.settings().print_list_font, program_.platform().message_boxes);
  options_open_ = false;
}

void TMainWin::PrinterFontClick() {
  if (modes().browse_all) return;
  auto& font = program_.settings().print_list_font;
  options_open_ = true;
  std::optional<startup::FontDescriptor> chosen = view_.AskPrinterFont(font);
  options_open_ = false;
  if (!chosen) return;
  // Underline and strike-out would cross out every line of the list.
  chosen->underline = chosen->strikeout = false;
  font = *chosen;
  SaveSettingsFile();
}

void TMainWin::PrinterSetupClick() {
  if (modes().browse_all) return;
  options_open_ = true;
  view_.PrinterSetup();
  options_open_ = false;
}

void TMainWin::NetworkClick() {
  if (modes().any()) return;
  TNetworkConsiderations form(program_.settings());
  options_open_ = true;
  view_.ShowNetwork(form, program_.platform().message_boxes);
  options_open_ = false;
  if (!form.accepted()) return;
  if (form.change().network_switched_on) {
    network_->SetUpLockFile(program_.settings().current_file);
  }
  network_->UpdateSyncTimer(form.change().auto_sync_switched_on);
  SaveSettingsFile();
}

void TMainWin::TrigwordsClick() {
  if (modes().any()) return;
  activation::TTrigwordOptions form(program_.settings(), [this] { SaveSettingsFile(); });
  options_open_ = true;
  view_.ShowTrigwordOptions(form, program_.platform().message_boxes);
  options_open_ = false;
}

void TMainWin::AlarmClick() {
  if (modes().browse_all) return;
  activation::SchedulerAlarm form(program_.settings());
  options_open_ = true;
  view_.ShowSchedulerAlarm(form, program_.platform().message_boxes, program_.platform().sound);
  options_open_ = false;
  SaveSettingsFile();
}

void TMainWin::TimerIntervalClick() {
  if (modes().browse_all) return;
  activation::SchedulerFrequency form(program_.settings());
  options_open_ = true;
  view_.ShowSchedulerFrequency(form, program_.platform().message_boxes);
  options_open_ = false;
  // The check runs at the new interval from now on, if it runs at all.
  scheduler_->CheckAndSetTime();
  SaveSettingsFile();
}

void TMainWin::SysTrayOpen() {
  if (!UseTray()) {
    view_.BringToFront();
    return;
  }
  view_.CloseDialogs();
  dispatch_->ActivateMe();
}

void TMainWin::AppDeactivate() {
  if (closing_) return;
  dispatch_->AppDeactivate();
}

void TMainWin::WindowMinimised() {
  if (closing_) return;
  dispatch_->SysCommandHandler(activation::SysCommand::kMinimize);
}

void TMainWin::HandleMessage(const platform::PostedMessage& message) {
  // A dialog's hot-key field and a running capture take their messages first.
  if (second_window_->Deliver(message)) return;
  if (capture_->HandleMessage(message)) return;
  if (dispatch_->HandleMessage(message)) return;
  if (message.message == activation::kTypedChar) {
    trigwords_->OnTypedChar(message.wparam, message.lparam);
  }
}

void TMainWin::OnTimer(int id) {
  if (id == kStartUpTimer) {
    view_.StopTimer(kStartUpTimer);
    scheduler_->DoStartUpMacros();
  } else if (id == kSchedulerTimer) {
    if (check_timer_wanted_) scheduler_->CheckOutTimerMacros();
    if (program_.settings().show_date) DoCaption();
  } else if (id == kFileCheckTimer) {
    // Another user's change of a shared file waits for the user's next command, a hot key or
    // Auto Sync; while another user holds the lock the file may be half changed. Other
    // programs' changes are still read again at once.
    if (!program_.settings().network_mode || network_->Look() == SharedFileState::kQuiet) {
      CheckMacroFile();
    }
    CheckTray();
  } else if (id == kNetTimer) {
    network_->NetTimerTimer();
  } else if (id == kSyncTimer) {
    network_->SyncTimerTimer();
  }
}

bool TMainWin::MacroNumbersHeld() {
  return closing_ || capture_->InProgress() || DialogOpen() || MacroPlaying() ||
         program_.index().playing || MacroPaused() || PopupMenuDisplayed();
}

bool TMainWin::CheckMacroFile() {
  if (MacroNumbersHeld()) return false;
  if (program_.settings().network_mode) {
    // Another user's committed change: the notice, the file read again, the command not done.
    if (network_->ReloadIfChangedElsewhere(true)) return true;
    // Another user is changing the file: their change is announced once they are done.
    if (network_->Look() == SharedFileState::kHeldElsewhere) return false;
  }
  return program_.macro_file().ReloadIfChangedOutside();
}

bool TMainWin::ReloadSharedFile() {
  if (MacroNumbersHeld()) return false;
  program_.macro_file().ReloadMacroFile();
  // The selection stays, or moves to the last row when the file has fewer macros now.
  selected_ = std::min(selected_, program_.index().Count());
  AfterOutsideReload();
  if (selected_ > 0) view_.SelectRow(selected_);
  return true;
}

void TMainWin::StartNetworkTimer(int id, int interval_ms) {
  view_.StartTimer(id, interval_ms, false);
}

void TMainWin::StopNetworkTimer(int id) { view_.StopTimer(id); }

void TMainWin::AfterOutsideReload() {
  store::SetHotKeys(program_.index(), program_.hooks());
  GetSwapFile();
  DoCaption();
  scheduler_->CheckAndSetTime();
  AfterListChange();
}

// The "<SWAP:" of a playing macro, and a file chosen in the File menu: the named file becomes
// the open one.
void TMainWin::SwapMacroFile(const std::string& path) {
  const std::string previous = program_.settings().current_file;
  if (program_.settings().network_mode) network_->SetUpLockFile(path);
  program_.macro_file().LoadMacroFile(path);
  store::SetHotKeys(program_.index(), program_.hooks());
  GetSwapFile();
  DoCaption();
  selected_ = 0;
  scheduler_->CheckAndSetTime();
  program_.macro_file().DoLastFiles(previous, path);
  SetMenuLastFiles(commands_, program_.settings().last_files, modes());
  AfterListChange();
}

// Without a notification area there is no way back from the tray: the program runs as if
// "Use Tray" were off until one appears.
bool TMainWin::UseTray() { return program_.settings().use_tray && tray_available_; }

// The desktop has no taskbar window apart from the main window; in tray mode there is
// nothing more to show or hide.
void TMainWin::ShowApplicationWindow(bool) {}

void TMainWin::ShowMainWindow(bool show) { view_.ShowWindow(show); }
void TMainWin::MainWindowShown() { view_.WaitUntilShown(); }
bool TMainWin::IsMinimised() { return view_.Minimised(); }
void TMainWin::RestoreProgram() { view_.RestoreApp(); }
void TMainWin::MinimiseProgram() { view_.MinimizeApp(); }

std::string TMainWin::PlayingNickname() { return dispatch_->playback_record().nickname.Get(); }

uint16_t TMainWin::PlayingActivation() {
  return static_cast<uint16_t>(dispatch_->playback_record().activation.Get());
}

bool TMainWin::MainWindowVisible() { return view_.WindowVisible(); }
void TMainWin::BringMainWindowToFront() { view_.BringToFront(); }

void TMainWin::RestoreListState() {
  const auto& settings = program_.settings();
  view_.SetColumnWidths(settings.col1_width, settings.col2_width, settings.col3_width);
}

// The list keeps its own selection while hidden.
void TMainWin::RememberListRow() {}

// Every capture, quick or from "Capture Macro", keeps macros from playing while it runs.
bool TMainWin::CaptureInProgress() { return capture_->InProgress(); }
void TMainWin::StartStopCapture() { capture_->StartStopCapture(); }
bool TMainWin::TakeCaptureEndedFlag() { return capture_->TakeCaptureEndedFlag(); }
void TMainWin::StartCapture1Click() { capture_->StartACapture(); }
void TMainWin::EndCapture1Click() { capture_->EndCapture1Click(); }

bool TMainWin::CanRecapture(int n) const {
  const auto& index = program_.index();
  if (start_flags_.browse || start_flags_.browse_all || capture_->InProgress()) return false;
  if (n < 1 || n > index.Count()) return false;
  const uint16_t scope = index.Scope(n);
  return scope != store::kScopeSystem && scope != store::kScopePopupMenu &&
         index.Activation(n) != store::kTimedMacro;
}

void TMainWin::DoCapture(int n) {
  // Row n of a list that another program's change has made stale is not taken for a macro:
  // the user sees the list again first.
  if (!CanRecapture(n) || CheckMacroFile() || !ReadMacro(n, current_macro_)) return;
  // The capture gives the lock back when it ends or does not start.
  if (!BeginFileChange()) return;
  const auto& index = program_.index();
  const uint16_t activation = current_macro_.activation.Get();
  capture::CaptureKeysRequest request;
  request.macro_number = n;
  request.trigword = activation == store::kTrigwordMacro;
  request.activation_text = request.trigword ? "Trigword: " + current_macro_.trigword.Get()
                                             : store::HotKeyName(activation);
  // Only a hot key can clash with a global macro's; Trigword macros share one activation.
  if (!request.trigword && current_macro_.scope.Get() != store::kScopeGlobal) {
    for (int k = 1; k <= index.Count(); ++k) {
      if (k != n && index.Scope(k) == store::kScopeGlobal && index.Activation(k) == activation) {
        request.hot_key_used_globally = true;
      }
    }
  }
  if (!capture_->RunCaptureKeys(request)) return;
  FillList();
  view_.SelectRow(n);
}

void TMainWin::CaptureDefaultsClick() {
  if (start_flags_.browse || start_flags_.browse_all) return;
  const std::string path = program_.paths().settings_file;
  auto& settings = program_.settings();
  capture::TCaptureDefaults dialog(
      settings, [&settings, path] { return startup::SaveSettings(path, settings); }, path);
  defaults_open_ = true;
  capture_forms_.ShowCaptureDefaults(dialog);
  defaults_open_ = false;
}

bool TMainWin::EditingDisabled() { return start_flags_.browse || start_flags_.browse_all; }

void TMainWin::ShowOnTopMessage(const std::string& title, const std::string& text) {
  player_->DoAMessage(title, text);
}

void TMainWin::SelectRow(int n) { view_.SelectRow(n); }
void TMainWin::SetRecordingIcon(bool recording) { view_.SetRecordingIcon(recording); }

// The window that was in front before the program gets the screen back.
void TMainWin::GetOutOfTheWay() {
  if (!UseTray()) {
    view_.MinimizeApp();
    return;
  }
  ShowApplicationWindow(false);
  view_.ShowWindow(false);
  const platform::WindowId before = dispatch_->last_foreign_window();
  if (before != platform::kNoWindow) program_.platform().windows.Activate(before);
}

void TMainWin::ShowProgramAgain() {
  if (!UseTray()) {
    view_.RestoreApp();
    return;
  }
  ShowApplicationWindow(true);
  view_.ShowWindow(true);
  view_.BringToFront();
}

std::string TMainWin::TopProgramName() {
  return platform::FileNamePart(dispatch_->GetTopProgram());
}

bool TMainWin::DialogOpen() {
  return defaults_open_ || options_open_ || editor_open_ || capture_->DialogOpen();
}
bool TMainWin::Terminating() { return terminating_; }
// Before a hot key: another user's committed change is read in without a notice (the key is
// then pressed again against the fresh tables).
bool TMainWin::ReloadIfChanged() {
  if (program_.settings().network_mode && !MacroNumbersHeld() &&
      network_->ReloadIfChangedElsewhere(false)) {
    return true;
  }
  return CheckMacroFile();
}
bool TMainWin::KeysRemapped() { return keys_remapped_; }
activation::HookHandle TMainWin::RemapHook() { return remap_hook_; }

// The hook put back ("Restore Keyboard Hooks"): the keyboard's remapping is put back with it,
// in case another program has changed those keys meanwhile.
void TMainWin::SetRemapHook(activation::HookHandle handle) {
  remap_hook_ = handle;
  if (remap_block_) PutLe32(remap_block_->Data() + 4, handle);
  PublishRemapTable();
}

void TMainWin::GetSwapFile() {
  remap_file_ = store::RemapFileName(program_.settings().current_file);
  store::InitKeyflip(remap_table_);
  const store::RemapLoadResult loaded = store::LoadKeyflip(remap_file_, remap_table_);
  if (loaded.status == store::RemapLoad::kMissing) {
    // Every macro file gets its remap file; a folder that cannot take one is not worth a
    // message, as nothing is remapped.
    store::SaveKeyflip(remap_file_, remap_table_);
  } else if (loaded.status != store::RemapLoad::kLoaded) {
    // Nothing of a file that cannot be read is used: this file's keys stay as they are.
    program_.platform().message_boxes.Show(platform::kErrorTitle, loaded.error);
  }
  SyncRemapHook();
}

void TMainWin::SyncRemapHook() {
  auto& hooks = program_.hooks();
  const bool in_use = store::SwapsInUse(remap_table_);
  if (in_use && remap_hook_ == 0) {
    remap_hook_ = hooks.QlxHookSwap();
  } else if (!in_use && remap_hook_ != 0) {
    hooks.QlxUnHook(remap_hook_);
    remap_hook_ = 0;
  }
  if (remap_block_) PutLe32(remap_block_->Data() + 4, remap_hook_);
  keys_remapped_ = in_use;
  PublishRemapTable();
}

void TMainWin::PublishRemapTable() {
  if (remap_block_) std::memcpy(remap_block_->Data() + 8, remap_table_.data(), remap_table_.size());
  auto* keyboard = program_.platform().keyboard_remap;
  if (!keyboard) return;
  std::vector<platform::CharacterRemap> remaps;
  if (remap_hook_ != 0) {
    for (const auto& [from, to] : store::RemappedCharacters(remap_table_)) {
      remaps.push_back({from, to});
    }
  }
  keyboard->Apply(remaps);
}

void TMainWin::MenuRemapClick() {
  if (modes().any() || closing_ || !BeginFileChange()) return;
  // A changed character takes effect at once while keys are remapped.
  TDoKeyflip form(remap_table_, EditingDisabled(), [this] {
    if (remap_hook_ != 0) PublishRemapTable();
  });
  options_open_ = true;
  view_.ShowKeyflip(form);
  options_open_ = false;
  if (form.changed()) {
    std::string error;
    if (!store::SaveKeyflip(remap_file_, remap_table_, &error)) {
      program_.platform().message_boxes.Show(
          platform::kErrorTitle, "The key remap file " + remap_file_ + " could not be written: " +
                                     error + ". The keys stay remapped until Quillomat ends.");
    }
    SyncRemapHook();
  }
  EndFileChange(form.changed());
}

}  // namespace quillomat::management

namespace quillomat::management {

bool TMainWin::ReadMacro(int n, store::MacroRecord& record) {
  return program_.macro_file().ReadMacro(n, record);
}

bool TMainWin::ActivateWindow(const std::string& title) { return player_->ActivateIt(title); }

bool TMainWin::ActivateProgram(const std::string& program) {
  return dispatch_->ActivateProg(program);
}

void TMainWin::PlayWave(const std::string& path, bool wait) { player_->DoWave(path, wait); }

// A timed macro plays like a hot-key macro, with the playing flag published, so that what it
// types is never taken for a hot key or a Trigword.
void TMainWin::PlayTimedMacro(int n, const store::MacroRecord& record) {
  dispatch_->PlayMacro(n, record, program_.platform().windows.Foreground(),
                       dispatch_->caps_lock_state());
}

bool TMainWin::MacroPlaying() { return dispatch_->playing(); }
bool TMainWin::MacroPaused() { return player_->PauseInProgress(); }

void TMainWin::EnableCheckTimer(bool enabled) {
  check_timer_wanted_ = enabled;
  UpdateSchedulerTimer();
}

// The timer also runs while the caption shows the date and time, which its ticks refresh.
void TMainWin::UpdateSchedulerTimer() {
  if (check_timer_wanted_ || program_.settings().show_date) {
    view_.StartTimer(kSchedulerTimer, program_.settings().timer_seconds * 1000, false);
  } else {
    view_.StopTimer(kSchedulerTimer);
  }
}

bool TMainWin::PopupMenuDisplayed() { return dispatch_->popup_displayed(); }

void TMainWin::BeginTrigwordMacro(int n, const store::MacroRecord& record) {
  dispatch_->BeginMacro(n, record);
}

// The Trigword engine runs this as a playback of its own.
void TMainWin::PlayTrigwordMacro(const store::MacroRecord& record, bool caps_lock) {
  player_->SetTargetWindow(program_.platform().windows.Foreground());
  player_->SetCapsLockToggled(caps_lock);
  player_->IntoProgram(record.Text());
}

}  // namespace quillomat::management
