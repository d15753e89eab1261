/*
 * Tests the hot-key dispatcher against a fully simulated desktop. Each test builds a World, loads
 * a macro file, and posts hot-key, typed-character or window messages into the simulated event
 * loop. It then checks the outcome: the letters typed, the message boxes shown, the strings logged
 * by the test host and the hook library, and the menus shown. The test doubles log what the
 * dispatcher asks of them so that order can be asserted. Pause boxes and menus pump the same loop,
 * so messages scheduled with PostAt arrive while a macro is paused, delayed or showing a menu.
 */
#include "activation/dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activation/hot_key_gate.h"
#include "activation/trigwords.h"
#include "macro_file_test_util.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "player_fixture.h"

namespace quillomat::activation {
namespace {

using platform::PostedMessage;
using store::MacroRecord;

constexpr int kKey = 5;       // "Ctrl+F"
constexpr int kOtherKey = 6;  // "Ctrl+G"
// Used as the system resume key, which the pause test expects to resume any paused macro.
constexpr int kResumeKey = store::kFirstSystemHotKey + 2;
// Used as the key that opens the menu of window and program macros for the window in front.
constexpr int kTopWindowMenuKey = store::kFirstSystemHotKey + 3;

// Builds an ordinary macro. Its text doubles as its identity, because the tests tell which macro
// ran by the letters that appear in the typed output. The scope numbers 1, 2 and 3 are the ones
// the ScopeResolution case names call global, window and program.
MacroRecord Macro(uint16_t scope, const std::string& scope_name, const std::string& text,
                  int key = kKey, bool active = true, bool top_most_only = true) {
  MacroRecord r;
  r.nickname.Set("macro " + text);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.activation.Set(key);
  r.active = active ? 1 : 0;
  r.top_most_only = top_most_only ? 1 : 0;
  r.SetText(text);
  return r;
}

// Builds a popup-menu record whose items are macro numbers. The option string is stored in the
// trigword field and is used as given.
MacroRecord Menu(const std::vector<uint16_t>& items, const std::string& options = "N3 ",
                 int key = kKey) {
  MacroRecord r;
  r.nickname.Set("menu");
  r.scope.Set(store::kScopePopupMenu);
  r.activation.Set(key);
  r.active = 1;
  r.trigword.Set(options);
  r.SetMenuItems(items);
  return r;
}

// Pause boxes that stay open, pumping the loop, until the player resumes them (or a
// virtual minute passes, which aborts).
class OpenPauseForms : public platform::PlaybackForms {
 public:
  explicit OpenPauseForms(sim::SimEventLoop& loop) : loop_(loop) {}
  // Each pump waits at most 100 virtual ms, so 600 pumps give up after 60,000 ms. A box returns
  // true only if the dispatcher called ResumePauseBox from inside one of these pumps; returning
  // false aborts the macro.
  bool ShowPauseBox(const platform::PauseBoxForm&) override {
    ++shown;
    resumed_ = false;
    for (int i = 0; i < 600 && !resumed_; ++i) loop_.PumpOnce(100);
    return resumed_;
  }
  void ResumePauseBox() override { resumed_ = true; }
  // Records "title: text" so on-top messages can be compared with the same format as World::Boxes.
  void ShowMessage(const platform::OnTopMessageForm& form) override {
    messages.push_back(form.title + ": " + form.text);
  }
  // Answers every repetition prompt with "1".
  std::string ShowRepPrompt(const platform::RepPromptForm&, const platform::PromptCheck&) override {
    return "1";
  }
  int shown = 0;
  std::vector<std::string> messages;

 private:
  sim::SimEventLoop& loop_;
  bool resumed_ = false;
};

// Notes what the playing flag looked like when it was published.
class InUseHooks : public sim::SimHookLibrary {
 public:
  InUseHooks(sim::SimInput& input, platform::EventLoop& loop)
      : SimHookLibrary(&loop), input_(input) {}
  // Calls the base first so that Shared() already holds the published block. It then records the
  // playing flag together with how many input events existed at that moment, which fixes the
  // publication's place in the input stream for GateTrace.
  void QlxUpInUse(const store::SharedIndex& block) override {
    sim::SimHookLibrary::QlxUpInUse(block);
    in_use.push_back({Shared().playing, input_.events().size()});
  }
  struct Publication {
    uint8_t playing;
    size_t events_before;
  };
  std::vector<Publication> in_use;

 private:
  sim::SimInput& input_;
};

// Fake main-window host. Every action is logged as a short string in calls, and the public flags
// let a test set up capture, dialog, tray, minimised and remap states.
class TestDispatchHost : public DispatchHost {
 public:
  bool UseTray() override { return use_tray; }
  void ShowApplicationWindow(bool show) override { Call(show ? "show app" : "hide app"); }
  void ShowMainWindow(bool show) override {
    visible = show;
    Call(show ? "show main" : "hide main");
  }
  bool MainWindowVisible() override { return visible; }
  void BringMainWindowToFront() override { Call("front"); }
  bool IsMinimised() override { return minimised; }
  // Clears minimised so that a later call on the same host sees the program as restored.
  void RestoreProgram() override {
    minimised = false;
    Call("restore");
  }
  void MinimiseProgram() override {
    minimised = true;
    Call("minimise");
  }
  void RestoreListState() override { Call("list state"); }
  void RememberListRow() override { Call("remember row"); }
  bool CaptureInProgress() override { return capturing; }
  void StartStopCapture() override { Call("capture"); }
  // One-shot flag: it reads true only once after capture_ended is set, then reads false until a
  // test sets it again.
  bool TakeCaptureEndedFlag() override {
    const bool was = capture_ended;
    capture_ended = false;
    return was;
  }
  bool DialogOpen() override { return dialog_open; }
  bool Terminating() override { return false; }
  // Logs the check even when nothing changed, so tests can see that the dispatcher asked.
  bool ReloadIfChanged() override {
    Call("reload?");
    return file_changed;
  }
  bool KeysRemapped() override { return remapped; }
  HookHandle RemapHook() override { return remap_hook; }
  void SetRemapHook(HookHandle handle) override { remap_hook = handle; }

  void Call(const std::string& what) { calls.push_back(what); }

  bool use_tray = false, visible = true, minimised = false, capturing = false;
  bool capture_ended = false, dialog_open = false, file_changed = false, remapped = false;
  HookHandle remap_hook = 0;
  std::vector<std::string> calls;
};

// One simulated desktop with the program's tables, a player and the dispatcher.
struct World {
  // Routes every posted message to the dispatcher. The Trigword test replaces this handler with
  // its own.
  World() {
    sim.event_loop.SetMessageHandler([this](const PostedMessage& m) { dispatch.HandleMessage(m); });
  }

  // The four system macros, then these as macros 5, 6, ...
  void Load(const std::vector<MacroRecord>& macros) {
    // Each Load rewrites the file and reloads it, replacing all user macros. An ASSERT in this
    // helper only leaves the helper, so a failed load still lets the calling test continue.
    auto records = testutil::SystemRecords();
    records.insert(records.end(), macros.begin(), macros.end());
    testutil::WriteBytes(dir / "test.qlx", testutil::Concat(records));
    ASSERT_EQ(file.LoadMacroFile(dir / "test.qlx"), store::LoadStatus::kLoaded);
  }

  // The wparam carries the key number ORed with the modifier or option bits, and the lparam
  // carries the foreground window. One pump with no wait is enough because the whole macro plays,
  // including its delays and pauses, while that single message is handled.
  void Press(int key, platform::WindowId foreground, uint32_t flags = 0) {
    sim.event_loop.Post(
        {kHotKeyPressed, static_cast<uint32_t>(key) | flags, static_cast<int64_t>(foreground)});
    sim.event_loop.PumpOnce(0);
  }

  // The lower-case letters typed so far.
  std::string Typed() const {
    std::string out;
    // Counts only key-down events for A to Z. Caps Lock presses, the end-of-playback key and
    // key-ups therefore never show up in the result.
    for (const auto& e : sim.input.events()) {
      if (e.kind == sim::SimInput::Event::kKey && !e.up && e.vk >= 'A' && e.vk <= 'Z') {
        out += static_cast<char>(e.vk - 'A' + 'a');
      }
    }
    return out;
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : sim.message_boxes.shown()) out.push_back(b.title + ": " + b.text);
    return out;
  }

  // Members are initialised in declaration order, and later members take references to earlier
  // ones: file needs settings, index and hooks, and dispatch needs nearly everything above it.
  // Reordering them would hand out references to objects not yet built.
  testutil::TempDir dir;
  sim::SimPlatform sim;
  platform::Platform view = sim.View();
  std::unique_ptr<startup::SettingsRecord> settings = std::make_unique<startup::SettingsRecord>();
  std::unique_ptr<store::SharedIndex> index = std::make_unique<store::SharedIndex>();
  InUseHooks hooks{sim.input, sim.event_loop};
  store::MacroFile file{startup::MacroFileSettingsOf(*settings), *index, hooks, sim.message_boxes,
                        sim.event_loop};
  OpenPauseForms forms{sim.event_loop};
  player::RecordingHost player_host;
  player::DiskFileCommands files;
  player::Player player{view, forms, player_host, files};
  sim::SimMenuWindow menu;
  TestDispatchHost host;
  HotKeyDispatch dispatch{
      view, *index, hooks, file, *settings, player, menu, host, dir.path() + "/Icons"};
};

class DispatchTest : public testing::Test {
 protected:
  World w;
};

// Each case decides which macro a single press of kKey plays, given the window titles, the
// programs and the running-process list.
TEST_F(DispatchTest, ScopeResolution) {
  struct Case {
    std::string name;
    std::vector<MacroRecord> macros;
    std::string front_title, front_program;
    std::vector<std::string> running;
    std::string typed;      // the macro that ran, by its text
    std::string activated;  // the title of a window brought forward, if any
  };
  // An empty typed value means no macro played. An empty activated value means the foreground
  // window must not change.
  const std::vector<Case> cases = {
      {"window macro for a word of the title beats the global one",
       {Macro(1, "", "g"), Macro(2, "notepad", "w")},
       "Untitled - Notepad",
       "GEDIT",
       {},
       "w",
       ""},
      {"elsewhere the global one runs",
       {Macro(1, "", "g"), Macro(2, "notepad", "w")},
       "Terminal",
       "XTERM",
       {},
       "g",
       ""},
      {"program macro for the program in front",
       {Macro(3, "gedit", "p"), Macro(1, "", "g")},
       "Doc",
       "GEDIT",
       {},
       "p",
       ""},
      {"first top-most match wins",
       {Macro(2, "doc", "a"), Macro(3, "GEDIT", "b")},
       "Doc",
       "GEDIT",
       {},
       "a",
       ""},
      {"last global macro wins", {Macro(1, "", "a"), Macro(1, "", "b")}, "X", "APP", {}, "b", ""},
      {"deactivated macros are skipped",
       {Macro(1, "", "a"), Macro(1, "", "b", kKey, false), Macro(2, "x", "c", kKey, false)},
       "X",
       "APP",
       {},
       "a",
       ""},
      {"other hot keys are ignored", {Macro(1, "", "a", kOtherKey)}, "X", "APP", {}, "", ""},
      {"if-running window macro activates its window",
       {Macro(1, "", "g"), Macro(2, "mail", "m", kKey, true, false)},
       "X",
       "APP",
       {},
       "m",
       "Inbox - Mail"},
      {"top-most-only window macro needs its window in front",
       {Macro(1, "", "g"), Macro(2, "mail", "m", kKey, true, true)},
       "X",
       "APP",
       {},
       "g",
       ""},
      {"if-running program macro activates its program",
       {Macro(1, "", "g"), Macro(3, "mailer", "m", kKey, true, false)},
       "X",
       "APP",
       {"APP", "MAILER"},
       "m",
       "Inbox - Mail"},
      {"program not running falls back to the global",
       {Macro(1, "", "g"), Macro(3, "mailer", "m", kKey, true, false)},
       "X",
       "APP",
       {"APP"},
       "g",
       ""},
      {"empty scope name matches nothing",
       {Macro(1, "", "g"), Macro(2, "", "w")},
       "X",
       "APP",
       {},
       "g",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh World per case; it shadows the fixture's w.
    World w;
    w.Load(c.macros);
    // Opened before the front window, so the mail window exists but is not in front. If-running
    // macros have to bring it forward themselves.
    w.sim.windows.Open("Inbox - Mail", "MAILER");
    const auto front = w.sim.windows.Open(c.front_title, c.front_program);
    w.sim.processes.SetRunning(c.running);
    // The dispatcher is told which window is active, as the real window-activation message would
    // do.
    w.dispatch.WindowActivated(front);
    w.Press(kKey, front);
    EXPECT_EQ(w.Typed(), c.typed);
    const auto now_front = w.sim.windows.Find(w.sim.windows.Foreground());
    // Checks both that an if-running macro brought its window forward and that every other case
    // left the front window alone.
    EXPECT_EQ(now_front->info.title, c.activated.empty() ? c.front_title : c.activated);
    EXPECT_TRUE(w.Boxes().empty());
  }
}

// The front window's title contains "pause", which would match the window macro. Yet the global
// macro 5 is chosen, the same as with no window at all, so a pause box in front disables title
// matching.
TEST_F(DispatchTest, PauseBoxInFrontSkipsTheTopMostPass) {
  w.Load({Macro(1, "", "g"), Macro(2, "pause", "w")});
  const auto box = w.sim.windows.Open("Pause (Ctrl+F)", "QUILLOMAT");
  EXPECT_EQ(w.dispatch.GetMacro(kKey, box), 5);
  EXPECT_EQ(w.dispatch.GetMacro(kKey, platform::kNoWindow), 5);
}

TEST_F(DispatchTest, RefusalsWithTheirTexts) {
  w.Load({Macro(1, "", "a")});
  const auto front = w.sim.windows.Open("Editor");

  // While capture runs, a press is refused with a warning and nothing plays.
  w.host.capturing = true;
  w.Press(kKey, front);
  w.host.capturing = false;
  // The callback runs while the menu is on screen, so the second press arrives with the popup
  // still displayed.
  w.menu.SetWhileOpen([&] { w.Press(kKey, front); });
  // The menu now owns kKey and lists macro 5, which moved to kOtherKey. With no menu answer
  // queued, nothing is typed.
  w.Load({Macro(1, "", "a", kOtherKey), Menu({5})});
  w.Press(kKey, front);  // opens the menu; the same key again is refused while it is open

  EXPECT_EQ(w.Boxes(), (std::vector<std::string>{
                           std::string("Warning: ") + kCaptureRefusal,
                           std::string("Warning: ") + kPopupShownRefusal,
                       }));
  EXPECT_EQ(w.Typed(), "");
  // The popup flag is cleared again once the menu closes.
  EXPECT_FALSE(w.dispatch.popup_displayed());
}

TEST_F(DispatchTest, PauseResumesOnlyByItsOwnKeyOrTheResumeKey) {
  struct Case {
    std::string name;
    int key;
    uint32_t flags;
    bool resumes;
  };
  const std::vector<Case> cases = {
      {"another macro's key is refused", kOtherKey, 0, false},
      {"the paused macro's own key resumes", kKey, 0, true},
      {"the system resume key resumes", kResumeKey, 0, true},
      {"with Caps Lock on, Caps Lock is pressed once", kKey, kHotKeyCapsLockBit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // Macro 5 types x, pauses, then types y. Macro 6, on kOtherKey, must never run while 5 is
    // paused.
    w.Load({Macro(1, "", "x<PAUSE>y"), Macro(1, "", "z", kOtherKey)});
    const auto front = w.sim.windows.Open("Editor");
    // Scheduled at 1000 virtual ms, the key arrives while the pause box is pumping.
    w.sim.event_loop.PostAt(1000, {kHotKeyPressed, static_cast<uint32_t>(c.key) | c.flags,
                                   static_cast<int64_t>(front)});
    w.Press(kKey, front);
    ASSERT_EQ(w.forms.shown, 1) << "the macro did not pause";
    w.forms.shown = 0;
    if (c.resumes) {
      EXPECT_EQ(w.Typed(), "xy");
      EXPECT_TRUE(w.Boxes().empty());
      // A resume at 1000 ms ends well before the 60 s timeout, so the elapsed time stays under
      // 2000 ms.
      EXPECT_LT(w.sim.event_loop.ElapsedMs(), 2000);
    } else {
      EXPECT_EQ(w.Typed(), "x");  // the pause box timed out and aborted
      EXPECT_EQ(w.Boxes(), std::vector<std::string>{std::string("Warning: ") + kPauseRefusal});
    }
    int caps_presses = 0;
    for (const auto& e : w.sim.input.events())
      caps_presses += e.vk == platform::kVkCapsLock && !e.up;
    // Only the Caps Lock case presses Caps Lock, and only once; the key-up events are not counted.
    EXPECT_EQ(caps_presses, c.flags ? 1 : 0);
  }
}

// The playing flag must be published exactly once, before any input is sent, and the playback must
// end with a down and an up of the end-of-playback key.
TEST_F(DispatchTest, PlayingFlagIsPublishedFirstAndTheEndKeyFollows) {
  w.Load({Macro(1, "", "ab")});
  const auto front = w.sim.windows.Open("Editor");
  w.Press(kKey, front);
  ASSERT_EQ(w.hooks.in_use.size(), 1u);
  EXPECT_EQ(w.hooks.in_use[0].playing, 1);
  // Zero events before the publication means the flag was up before the first key reached the
  // system.
  EXPECT_EQ(w.hooks.in_use[0].events_before, 0u);
  const auto& events = w.sim.input.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(w.Typed(), "ab");
  EXPECT_EQ(events[events.size() - 2].vk, kEndOfPlaybackKey);
  EXPECT_FALSE(events[events.size() - 2].up);
  EXPECT_EQ(events.back().vk, kEndOfPlaybackKey);
  EXPECT_TRUE(events.back().up);
  // The macro's target is the window that was in front when the key was pressed.
  EXPECT_EQ(w.player.target_window(), front);
}

TEST_F(DispatchTest, CapsLockBitSwitchesCapsLockOffUnlessAMacroIsPlaying) {
  // Macro 5 is idle for one second between a and b, which leaves time for the nested press at 500
  // ms.
  w.Load({Macro(1, "", "a<DELAY:001.0>b"), Macro(1, "", "c", kOtherKey)});
  const auto front = w.sim.windows.Open("Editor");
  // The second key arrives while the first macro plays: it runs inside it, and the Caps Lock
  // state of the playing macro stays.
  w.sim.event_loop.PostAt(
      500, {kHotKeyPressed, kOtherKey | kHotKeyCapsLockBit, static_cast<int64_t>(front)});
  w.Press(kKey, front);
  EXPECT_EQ(w.Typed(), "acb");
  EXPECT_FALSE(w.dispatch.caps_lock_on());
  int caps_presses = 0;
  for (const auto& e : w.sim.input.events()) caps_presses += e.vk == platform::kVkCapsLock && !e.up;
  EXPECT_EQ(caps_presses, 0);

  w.sim.input.Clear();
  w.Press(kOtherKey, front, kHotKeyCapsLockBit);
  EXPECT_TRUE(w.dispatch.caps_lock_on());
  caps_presses = 0;
  for (const auto& e : w.sim.input.events()) caps_presses += e.vk == platform::kVkCapsLock && !e.up;
  EXPECT_EQ(caps_presses, 2);  // off for the macro, on again after it
  // Two publications come from the nested run (the outer and inner macros) and one from the
  // second, standalone press.
  EXPECT_EQ(w.hooks.in_use.size(), 3u);
  EXPECT_EQ(w.index->playing, 0);  // the working copy follows the library after the end key
}

// The main window's part in a Trigword run: the record plays through the world's player.
class PlayingTrigwordHost : public TrigwordHost {
 public:
  explicit PlayingTrigwordHost(World& w) : w_(w) {}
  bool ReadMacro(int n, MacroRecord& record) override { return w_.file.ReadMacro(n, record); }
  bool PopupMenuDisplayed() override { return w_.dispatch.popup_displayed(); }
  bool CaptureInProgress() override { return false; }
  bool MacroPaused() override { return w_.player.PauseInProgress(); }
  void BeginTrigwordMacro(int n, const MacroRecord& record) override {
    w_.dispatch.BeginMacro(n, record);
  }
  void PlayTrigwordMacro(const MacroRecord& record, bool caps_lock) override {
    w_.player.SetTargetWindow(w_.sim.windows.Foreground());
    w_.player.SetCapsLockToggled(caps_lock);
    w_.player.IntoProgram(record.Text());
  }

 private:
  World& w_;
};

// The publications of the playing flag and the end keys, in the order they happened, through
// the hook library's gate: "+" the flag published at 1, "-" an end key that leaves a playback
// open, "0" the end key that lowers the flag.
std::string GateTrace(const World& w) {
  auto published = std::make_unique<store::SharedIndex>();
  HotKeyGate gate(*published);
  const auto& events = w.sim.input.events();
  std::string trace;
  size_t next = 0;
  // The loop runs to i equal to events.size(), inclusive, so publications made after the last
  // input event are still replayed.
  for (size_t i = 0; i <= events.size(); ++i) {
    // Several publications can share the same event position; all of them are replayed before the
    // event at that position.
    for (; next < w.hooks.in_use.size() && w.hooks.in_use[next].events_before == i; ++next) {
      published->playing = w.hooks.in_use[next].playing;
      gate.PlayingPublished();
      trace += published->playing == 1 ? "+" : "?";
    }
    if (i < events.size() && events[i].kind == sim::SimInput::Event::kKey &&
        events[i].vk == kEndOfPlaybackKey && !events[i].up) {
      trace += gate.EndOfPlaybackKey() ? "0" : "-";
    }
  }
  return trace;
}

// Hot-key and Trigword macros, alone or one started while the other waits, raise and lower the
// playing flag the same way: one publication and one end key per playback, and the flag stays
// up until the outermost one ends.
TEST(DispatchPlayback, EveryPlaybackRaisesAndLowersThePlayingFlagTheSameWay) {
  enum class Start { kNone, kHotKey, kTrigword };
  // Each case pairs an outer playback with an optional inner one. For a nested case the trace
  // "++-0" reads as two raises, then the inner end key, which leaves the outer playback open, then
  // the outer end key, which lowers the flag.
  const struct {
    const char* name;
    Start outer, inner;
    const char* typed;
    const char* trace;
  } cases[] = {
      {"hot key", Start::kHotKey, Start::kNone, "ab", "+0"},
      {"Trigword", Start::kTrigword, Start::kNone, "ab", "+0"},
      {"Trigword inside a hot-key macro", Start::kHotKey, Start::kTrigword, "acb", "++-0"},
      {"hot key inside a Trigword macro", Start::kTrigword, Start::kHotKey, "acb", "++-0"},
      {"hot key inside a hot-key macro", Start::kHotKey, Start::kHotKey, "acb", "++-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto trig = [](const std::string& word, const std::string& text) {
      // A Trigword macro is activated by kTrigwordMacro instead of a key; the word to type is
      // stored in its trigword field.
      MacroRecord r = Macro(1, "", text, store::kTrigwordMacro);
      r.trigword.Set(word);
      return r;
    };
    // 5 and 8 wait a second between "a" and "b"; 6 and 7 start inside them.
    w.Load({Macro(1, "", "a<DELAY:001.0>b"), Macro(1, "", "c", kOtherKey), trig("qq", "c"),
            trig("ww", "a<DELAY:001.0>b")});
    w.index->trigwords_present = 1;
    PlayingTrigwordHost trig_host(w);
    TrigwordEngine trigwords(w.view, *w.index, w.dispatch.playback(), *w.settings, trig_host);
    constexpr uint32_t kProbe = kWmUser + 99;
    std::vector<std::pair<int, bool>> probed;
    // Typed characters go to the Trigword engine, the probe samples both the published flag and
    // the dispatcher's own view of it, and every other message goes to the dispatcher as before.
    w.sim.event_loop.SetMessageHandler([&](const PostedMessage& m) {
      if (m.message == kTypedChar) {
        trigwords.OnTypedChar(m.wparam, m.lparam);
      } else if (m.message == kProbe) {
        probed.push_back({w.index->playing, w.dispatch.playing()});
      } else {
        w.dispatch.HandleMessage(m);
      }
    });
    const auto front = w.sim.windows.Open("Editor");
    if (c.inner == Start::kHotKey) {
      // At 300 ms the outer macro is still inside its one-second delay, so the inner macro starts
      // nested within it.
      w.sim.event_loop.PostAt(300, {kHotKeyPressed, kOtherKey, static_cast<int64_t>(front)});
    } else if (c.inner == Start::kTrigword) {
      for (char ch : std::string("qq")) w.sim.event_loop.PostAt(300, {kTypedChar, 0, ch});
    }
    // After the inner macro, while the outer one still waits.
    w.sim.event_loop.PostAt(800, {kProbe, 0, 0});
    if (c.outer == Start::kHotKey) {
      w.Press(kKey, front);
    } else {
      // Both characters are posted and then pumped once each. The second one completes "ww" and
      // plays macro 8 inside that pump.
      for (char ch : std::string("ww")) w.sim.event_loop.Post({kTypedChar, 0, ch});
      w.sim.event_loop.PumpOnce(0);
      w.sim.event_loop.PumpOnce(0);
    }
    EXPECT_EQ(w.Typed(), c.typed);
    EXPECT_EQ(GateTrace(w), c.trace);
    EXPECT_EQ(probed, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(w.index->playing, 0);
    EXPECT_FALSE(w.dispatch.playing());
  }
}

TEST_F(DispatchTest, DirectMacroNumberAndUnknownKeys) {
  w.Load({Macro(1, "", "a", kOtherKey), Macro(1, "", "b", kOtherKey)});
  const auto front = w.sim.windows.Open("Editor");
  // With the direct-macro bit set, the key field is taken as a macro number, so 5 names macro 5
  // directly. The extra bit is passed as given.
  w.Press(5, front, kHotKeyDirectMacroBit | (1u << 12));  // macro 5, not the last global
  w.Press(kKey, front);                                   // no macro: nothing, silently
  w.Press(77 | kHotKeyDirectMacroBit, front);             // no such record: nothing
  EXPECT_EQ(w.Typed(), "a");
  EXPECT_TRUE(w.Boxes().empty());
}

TEST_F(DispatchTest, SystemMacros) {
  // The window macro sits on the same key as the top-window menu, and the system meaning of that
  // key has to win.
  w.Load({Macro(2, "editor", "w", kTopWindowMenuKey), Macro(3, "OTHER", "o")});
  const auto front = w.sim.windows.Open("My Editor", "GEDIT");
  w.dispatch.WindowActivated(front);

  // This system key only toggles capture; it does not play anything.
  w.Press(store::kFirstSystemHotKey + 1, front);  // "2": capture
  EXPECT_EQ(w.host.calls, std::vector<std::string>{"capture"});
  w.host.calls.clear();

  // Answers the menu by choosing its first item by key.
  w.menu.Answer("key 0");
  w.Press(kTopWindowMenuKey, front);  // "4": beats the window macro on the same key
  ASSERT_EQ(w.menu.shown().size(), 1u);
  // Only macro 5 is listed. Macro 6 is scoped to a program that is not in front.
  EXPECT_EQ(w.menu.shown()[0].items, std::vector<int>{5});
  EXPECT_EQ(w.menu.shown()[0].icon_size, 32);
  EXPECT_EQ(w.Typed(), "w");
  // The main window is hidden while the menu is up and shown again afterwards.
  EXPECT_EQ(w.host.calls, (std::vector<std::string>{"hide main", "show main"}));

  const auto other = w.sim.windows.Open("Nothing here", "XTERM");
  w.dispatch.WindowActivated(other);
  // No window or program macro matches here, so no menu is shown. A warning goes through the forms
  // instead of a message box.
  w.Press(kTopWindowMenuKey, other);
  EXPECT_EQ(w.menu.shown().size(), 1u);
  EXPECT_EQ(w.forms.messages,
            std::vector<std::string>{std::string("Warning: ") + kNoTopWindowMacros});
}

TEST_F(DispatchTest, TopWindowMenuListsWindowAndProgramMacrosIgnoringCase) {
  w.settings->system_menu = 1;
  // Macros 5 to 9 in turn: an inactive notepad window macro, a gedit program macro, a mail window
  // macro that does not match, a global macro, and a program macro with an empty name.
  w.Load({Macro(2, "notepad", "a", kOtherKey, false), Macro(3, "gedit", "b", kOtherKey),
          Macro(2, "mail", "c"), Macro(1, "", "d"), Macro(3, "", "e")});
  const auto front = w.sim.windows.Open("Untitled - NOTEPAD", "GEDIT");
  w.dispatch.WindowActivated(front);
  w.menu.Answer("cancel");
  w.dispatch.MenuTopWindow(front);
  ASSERT_EQ(w.menu.shown().size(), 1u);
  // The title's NOTEPAD matches "notepad" whatever the case. Global macros, non-matching names and
  // the empty name are left out.
  EXPECT_EQ(w.menu.shown()[0].items, (std::vector<int>{5, 6}));  // inactive ones too
  EXPECT_EQ(w.menu.shown()[0].mode, MenuShowMode::kText);
  EXPECT_EQ(w.Typed(), "");
  // Cancelling plays nothing and leaves the front window where it was.
  EXPECT_EQ(w.sim.windows.Foreground(), front);
}

TEST_F(DispatchTest, PopupMenuPlaysTheChosenMacroAndNestedMenus) {
  // Macros 5 to 8 in turn: a and b on kOtherKey, menu 7 listing 5 and 6 on kKey, and menu 8
  // listing 7 and 6 on kOtherKey+1.
  w.Load({Macro(1, "", "a", kOtherKey), Macro(1, "", "b", kOtherKey), Menu({5, 6}),
          Menu({7, 6}, "N3 ", kOtherKey + 1)});
  const auto front = w.sim.windows.Open("Editor");
  w.menu.Answer("click 0");  // the outer menu's first item is the inner menu
  w.menu.Answer("key 1");    // the inner menu's second item is macro 6
  // Menu 8 opens, clicking its first item opens menu 7, and key 1 in menu 7 picks macro 6.
  w.Press(kOtherKey + 1, front);
  EXPECT_EQ(w.menu.shown().size(), 2u);
  EXPECT_EQ(w.Typed(), "b");
  // After the menus close, the chosen macro still targets the window that was in front before
  // them, and that window is in front again.
  EXPECT_EQ(w.player.target_window(), front);
  EXPECT_EQ(w.sim.windows.Foreground(), front);

  // Menu 7 has two items, so choosing index 9 is ignored and nothing more is typed.
  w.menu.Answer("key 9");  // past the items: nothing
  w.Press(kKey, front);
  EXPECT_EQ(w.Typed(), "b");
}

TEST_F(DispatchTest, MenuShowsTheApplicationWindowInTrayMode) {
  w.host.use_tray = true;
  w.Load({Macro(1, "", "a", kOtherKey), Menu({5})});
  w.menu.Answer("key 0");
  w.Press(kKey, w.sim.windows.Open("Editor"));
  // In tray mode the application window is shown for the menu and hidden again after it.
  EXPECT_EQ(w.host.calls, (std::vector<std::string>{"show app", "hide app"}));
  EXPECT_EQ(w.Typed(), "a");

  w.host.calls.clear();
  w.host.use_tray = false;
  w.host.minimised = true;
  w.Press(kKey, w.sim.windows.Open("Editor"));
  // Without a tray, a minimised program is restored around the menu and minimised again once it
  // closes.
  EXPECT_EQ(w.host.calls,
            (std::vector<std::string>{"restore", "hide main", "show main", "minimise"}));
}

TEST_F(DispatchTest, WindowActivationPublishesTheProgramList) {
  w.Load({});
  // The third name is 30 characters long, so it checks that published names are cut to 25
  // characters.
  w.sim.processes.SetRunning({"BASH", "GEDIT", std::string(30, 'L')});
  const auto mine = w.sim.windows.Open("Quillomat 98", kOwnProgramName);
  const auto editor = w.sim.windows.Open("Doc", "gedit");
  const auto untitled = w.sim.windows.Open("", "XTERM");
  w.hooks.ClearCalls();

  // Sent as a real message so the whole route through HandleMessage is exercised, not just the
  // direct call.
  w.sim.event_loop.Post({kWindowActivated, static_cast<uint32_t>(editor), 0});
  w.sim.event_loop.PumpOnce(0);
  // The program name is published in upper case even though the window reports "gedit".
  EXPECT_EQ(w.hooks.Shared().top_program.Get(), "GEDIT");
  ASSERT_EQ(w.hooks.Shared().running_program_count.Get(), 3u);
  EXPECT_EQ(w.hooks.Shared().running_programs[1].Get(), "GEDIT");
  EXPECT_EQ(w.hooks.Shared().running_programs[2].Get(), std::string(25, 'L'));
  EXPECT_EQ(w.hooks.calls(), (std::vector<std::string>{"QlxUpProg", "QlxUpProgs"}));
  EXPECT_EQ(w.dispatch.last_foreign_window(), editor);

  // Activating the program's own window changes the last active window but keeps the last foreign
  // one.
  w.dispatch.WindowActivated(mine);
  EXPECT_EQ(w.hooks.Shared().top_program.Get(), kOwnProgramName);
  EXPECT_EQ(w.dispatch.last_active_window(), mine);
  EXPECT_EQ(w.dispatch.last_foreign_window(), editor);

  w.dispatch.WindowActivated(untitled);
  EXPECT_EQ(w.hooks.Shared().top_program.Get(), "XTERM");
  // The untitled window still updates the published program, but it does not replace the last
  // active window.
  EXPECT_EQ(w.dispatch.last_active_window(), mine);
}

// A program-scoped macro keeps the program's name as its file is called ("gedit", as capture
// takes it from the window in front); timed macros activate it by that name.
TEST_F(DispatchTest, ProgramsMatchByAnyPartOfTheirFileNameInAnyCase) {
  w.Load({});
  const auto editor = w.sim.windows.Open("Doc", "gedit");
  const auto term = w.sim.windows.Open("Shell", "XTerm");
  // GetTopProgram keeps the case the foreground window reports, while ProgramOfWindow upper-cases
  // it.
  EXPECT_EQ(w.dispatch.GetTopProgram(), "XTerm");
  EXPECT_EQ(w.dispatch.ProgramOfWindow(term), "XTERM");
  for (const char* name : {"gedit", "GEDIT", "Edit"}) {
    // The terminal is brought to the front before each name, so every iteration has to do the
    // activation itself.
    w.sim.windows.Activate(term);
    EXPECT_TRUE(w.dispatch.ActivateProg(name)) << name;
    EXPECT_EQ(w.sim.windows.Foreground(), editor) << name;
    EXPECT_EQ(w.dispatch.target_window(), editor) << name;
  }
  EXPECT_FALSE(w.dispatch.ActivateProg(""));
  EXPECT_FALSE(w.dispatch.ActivateProg("emacs"));
}

TEST_F(DispatchTest, AbortAndCapsLockMessages) {
  // The five-second delay leaves time for the abort message at 1000 ms to arrive before b is
  // typed.
  w.Load({Macro(1, "", "a<DELAY:005.0>b")});
  const auto front = w.sim.windows.Open("Editor");
  w.sim.event_loop.PostAt(1000, {kAbortPlayback, 0, 0});
  w.Press(kKey, front);
  EXPECT_EQ(w.Typed(), "a");
  EXPECT_TRUE(w.player.abort_requested());

  EXPECT_FALSE(w.dispatch.caps_lock_state());
  w.sim.event_loop.Post({kCapsLockState, 1, 0});
  w.sim.event_loop.PumpOnce(0);
  EXPECT_TRUE(w.dispatch.caps_lock_state());
  // A captured character is not something the dispatcher handles, so HandleMessage reports false.
  EXPECT_FALSE(w.dispatch.HandleMessage({kCapturedChar, 5, 'a'}));
}

// The monitor reports the hot keys it cannot take whenever it grabs, one message per key; one
// warning names them all.
TEST_F(DispatchTest, UnavailableHotKeysAreShownInOneWarningPerReport) {
  // Three reports are queued and then handled in a single pump. The expected boxes group them into
  // two warnings, the first naming two keys.
  w.hooks.PostMessage(kHotKeyUnavailable, 146, 1);
  w.hooks.PostMessage(kHotKeyUnavailable, 701, 0);
  w.hooks.PostMessage(kHotKeyUnavailable, 290, 0);
  w.sim.event_loop.PumpOnce(0);
  const std::string text =
      "Warning: These hot keys are held by another program or missing from the keyboard, and "
      "will not work:";
  EXPECT_EQ(w.Boxes(),
            (std::vector<std::string>{text + "\nCtrl+Alt+C\nCtrl+LMouse", text + "\nF3"}));
}

TEST_F(DispatchTest, NetworkChangeReloadsAndRegeneratesTheKey) {
  // In network mode, a press first asks the host whether the file changed. Because it did, the
  // press is handed back instead of playing anything.
  w.settings->network_mode = true;
  w.host.file_changed = true;
  w.Load({Macro(1, "", "a")});
  w.Press(kKey, w.sim.windows.Open("Editor"));
  EXPECT_EQ(w.host.calls, std::vector<std::string>{"reload?"});
  EXPECT_EQ(w.Typed(), "f");  // Ctrl+F pressed again for the hook library, nothing played
  EXPECT_TRUE(w.hooks.in_use.empty());
}

TEST_F(DispatchTest, ActivateMeRefusalsAndShowing) {
  w.Load({Macro(1, "", "a", kOtherKey), Menu({5})});
  w.host.capturing = true;
  // A request while capturing is refused with its own warning.
  w.dispatch.ActivateMe();
  w.host.capturing = false;
  // Each time the menu opens, the callback asks to activate the program, which is refused with the
  // menu warning.
  w.menu.SetWhileOpen([&] { w.dispatch.ActivateMe(); });
  w.Press(kKey, w.sim.windows.Open("Editor"));
  EXPECT_EQ(w.Boxes(), (std::vector<std::string>{
                           std::string("Warning: ") + kActivateCaptureRefusal,
                           std::string("Warning: ") + kActivateMenuRefusal,
                       }));

  w.host.calls.clear();
  w.host.minimised = true;
  w.dispatch.ActivateMe();
  // A minimised program is restored and then brought to the front. RestoreProgram clears
  // minimised, so the tray call below starts from a restored state.
  EXPECT_EQ(w.host.calls, (std::vector<std::string>{"restore", "front"}));
  w.host.calls.clear();
  w.host.use_tray = true;
  w.dispatch.ActivateMe();
  EXPECT_EQ(w.host.calls,
            (std::vector<std::string>{"show app", "show main", "front", "list state"}));
}

TEST_F(DispatchTest, HidingToTheTrayAndTheScreenSaver) {
  w.Load({});
  w.host.use_tray = true;
  w.host.capture_ended = true;
  // The capture-ended flag swallows exactly one deactivation.
  w.dispatch.AppDeactivate();  // the one call after a capture is ignored
  EXPECT_TRUE(w.host.calls.empty());
  w.host.dialog_open = true;
  w.dispatch.AppDeactivate();
  EXPECT_TRUE(w.host.calls.empty());
  w.host.dialog_open = false;
  // Minimising in tray mode is handled here: the list row is remembered, then both windows are
  // hidden. Without a tray the command is not handled.
  EXPECT_TRUE(w.dispatch.SysCommandHandler(SysCommand::kMinimize));
  EXPECT_EQ(w.host.calls, (std::vector<std::string>{"remember row", "hide app", "hide main"}));
  w.host.use_tray = false;
  EXPECT_FALSE(w.dispatch.SysCommandHandler(SysCommand::kMinimize));

  // The screen saver is blocked only while a timed macro exists and disable_screen_saver is on.
  // The default settings must leave it on for the next check to pass.
  EXPECT_FALSE(w.dispatch.SysCommandHandler(SysCommand::kScreenSave));
  MacroRecord timed = Macro(1, "", "a", store::kTimedMacro);
  ASSERT_TRUE(w.file.WriteMacro(-1, timed));
  EXPECT_TRUE(w.dispatch.SysCommandHandler(SysCommand::kScreenSave));
  w.settings->disable_screen_saver = false;
  EXPECT_FALSE(w.dispatch.SysCommandHandler(SysCommand::kScreenSave));
  EXPECT_FALSE(w.dispatch.SysCommandHandler(SysCommand::kOther));
}

TEST_F(DispatchTest, HookReinstallation) {
  w.Load({});
  // Installs the keyboard hook first, so the reinstall below starts by unhooking handle 1.
  w.dispatch.HookTheKeyboard();
  w.host.remapped = true;
  w.host.remap_hook = 4;
  w.hooks.ClearCalls();
  // Answering No to the first question leaves the hooks untouched. The later questions get no
  // queued answer, and the hooks are reinstalled.
  w.sim.message_boxes.Answer(platform::MessageResult::kNo);
  w.dispatch.MenuKeyHooksClick();
  EXPECT_TRUE(w.hooks.calls().empty());
  w.dispatch.MenuKeyHooksClick();
  w.dispatch.MenuMouseHooksClick();
  // The keyboard reinstall also replaces the remap hook (handle 4) because keys are remapped. The
  // mouse reinstall unhooks handle 0, since no mouse hook was installed yet.
  EXPECT_EQ(w.hooks.calls(), (std::vector<std::string>{
                                 "QlxUnHook 1", "QlxHookKeyboard", "QlxUpKeyHook", "QlxUnHook 4",
                                 "QlxHookSwap", "QlxUnHook 0", "QlxHookMouse", "QlxUpMouseHook"}));
  EXPECT_EQ(w.hooks.Shared().keyboard_hook.Get(), 1u);
  EXPECT_EQ(w.hooks.Shared().mouse_hook.Get(), 2u);
  // Box 0 is the refused question. Boxes 1 and 2 are the accepted keyboard and mouse questions.
  ASSERT_EQ(w.sim.message_boxes.shown().size(), 3u);
  EXPECT_EQ(w.sim.message_boxes.shown()[1].title, kKeyHooksTitle);
  EXPECT_EQ(w.sim.message_boxes.shown()[1].text, kKeyHooksQuestion);
  EXPECT_EQ(w.sim.message_boxes.shown()[2].title, kMouseHooksTitle);
  EXPECT_EQ(w.sim.message_boxes.shown()[2].text, kMouseHooksQuestion);
}

}  // namespace
}  // namespace quillomat::activation
