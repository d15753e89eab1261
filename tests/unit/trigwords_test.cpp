// The Trigword engine on the simulated desktop: typed sequences in, Backspaces and the macro
// played out.

#include "activation/trigwords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_platform.h"
#include "player_fixture.h"

namespace quillomat::activation {
namespace {

using store::MacroRecord;

// Stands in for the application side of the engine. It serves macro records by 1-based number and
// reports popup, capture and pause from plain flags. On play it records a line "play N erase B"
// plus " caps", together with the shared playing flag, clock and flush count at that moment. This
// lets tests see what went out before the macro started.
class FakeHost : public TrigwordHost {
 public:
  FakeHost(sim::SimPlatform& sim, sim::SimHookLibrary& hooks) : sim_(sim), hooks_(hooks) {}

  // Numbers from 1 to records.size() are valid; 0, negatives and larger numbers report no record.
  bool ReadMacro(int n, MacroRecord& record) override {
    if (n < 1 || n > static_cast<int>(records.size())) return false;
    record = records[n - 1];
    return true;
  }
  bool PopupMenuDisplayed() override { return popup; }
  bool CaptureInProgress() override { return capture; }
  bool MacroPaused() override { return paused; }
  // Only notes the number. The play line reads current, so a Begin call must come before each play
  // for the line to name the right macro.
  void BeginTrigwordMacro(int n, const MacroRecord&) override { current = n; }
  void PlayTrigwordMacro(const MacroRecord& record, bool caps_lock) override {
    played.push_back("play " + std::to_string(current) + " erase " + std::to_string(Backspaces()) +
                     (caps_lock ? " caps" : ""));
    // Snapshots taken when play starts: the hook library's shared playing flag, the simulated
    // clock, and how many times input was flushed.
    playing_published = hooks_.Shared().playing;
    played_at_ms = sim_.event_loop.ElapsedMs();
    flushes_at_play = sim_.input.flushes();
    text = record.Text();
  }

  // Counts presses of key 8 among all injected events, which is how many characters were erased
  // before play. Releases are skipped so each Backspace counts once.
  int Backspaces() const {
    int count = 0;
    for (const auto& e : sim_.input.events()) count += e.kind == e.kKey && e.vk == 8 && !e.up;
    return count;
  }

  std::vector<MacroRecord> records;
  bool popup = false, capture = false, paused = false;
  int current = 0;
  std::vector<std::string> played;
  uint8_t playing_published = 0;
  // -1 in these two marks that no play has happened yet.
  int64_t played_at_ms = -1;
  int flushes_at_play = -1;
  std::string text;

 private:
  sim::SimPlatform& sim_;
  sim::SimHookLibrary& hooks_;
};

// Builds an active Trigword macro, global unless a scope is given. Its nickname and text both name
// the word, so "text of abc" shows which record played.
MacroRecord Trig(const std::string& word, uint16_t scope = store::kScopeGlobal,
                 const std::string& scope_name = "") {
  MacroRecord r;
  r.nickname.Set("macro " + word);
  r.trigword.Set(word);
  r.activation.Set(store::kTrigwordMacro);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.active = 1;
  r.SetText("text of " + word);
  return r;
}

class TrigwordTest : public ::testing::Test {
 protected:
  // Mirrors the records into the shared index, numbered from 1 as ReadMacro expects, and copies
  // each word into settings, then marks Trigwords present. The engine reads the index and settings
  // while the host reads the records, so all three must agree.
  void Load(std::vector<MacroRecord> records) {
    host.records = std::move(records);
    for (size_t i = 0; i < host.records.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      index->SetItem(n, host.records[i]);
      settings.trigwords[n] = host.records[i].trigword.Get();
    }
    index->SetCount(static_cast<int>(host.records.size()));
    index->trigwords_present = 1;
  }
  TrigwordTest() {
    // Feeds posted messages, such as the key release queued by Type, back into the engine as typed
    // characters whenever the simulated loop is pumped.
    sim.event_loop.SetMessageHandler([this](const platform::PostedMessage& m) {
      if (m.message == kTypedChar) engine.OnTypedChar(m.wparam, m.lparam);
    });
  }
  // Types the characters; "\x01" stands for the hook library's reset. Each key comes up before
  // the next is pressed; the last one's release is queued, for the engine's next turn of the
  // message loop.
  void Type(const std::string& typed, uint32_t state = 0) {
    for (size_t i = 0; i < typed.size(); ++i) {
      const auto c = static_cast<uint8_t>(typed[i]);
      // "\x01" is not typed. It resets the engine's word instead.
      if (c == '\x01') {
        engine.OnTypedChar(kTypingReset, 0);
        continue;
      }
      const bool last = i + 1 == typed.size();
      // The final key's release is posted before the key is pressed, so it reaches the engine only
      // when the loop is next pumped, for example while the engine waits before playing.
      if (last) sim.event_loop.Post({kTypedChar, kTypingKeyUp, c});
      engine.OnTypedChar(state, c);
      if (!last) engine.OnTypedChar(kTypingKeyUp, c);
    }
  }

  // Members are built in declaration order, so the platform view, index and hook library exist
  // before the player, Playback and engine that take references to them.
  sim::SimPlatform sim;
  platform::Platform view = sim.View();
  std::unique_ptr<store::SharedIndex> index = std::make_unique<store::SharedIndex>();
  std::vector<uint8_t> shared = std::vector<uint8_t>(store::kSharedIndexSize);
  sim::SimHookLibrary hooks{&sim.event_loop};
  startup::SettingsRecord settings;
  FakeHost host{sim, hooks};
  sim::SimPlaybackForms forms;
  player::RecordingHost player_host;
  player::DiskFileCommands files;
  player::Player player{view, forms, player_host, files};
  Playback playback{*index, hooks, player};
  TrigwordEngine engine{view, *index, playback, settings, host};
};

struct TypingCase {
  const char* name;
  // The options each case writes into settings before typing.
  bool solitary, case_sensitive, use_suffix;
  const char* prefix;
  std::string typed;
  // Expected play lines, each of the form "play N erase B". An empty list means nothing fires.
  std::vector<std::string> played;
};

TEST_F(TrigwordTest, TypedSequences) {
  // Worked counts: with prefix ";;", "x;;abc" erases 5, the two prefix keys plus three letters.
  // With a suffix, the space or Enter is erased too, giving 4. In "zqwertyu" only the last 7
  // letters are kept, so in solitary mode "qwertyu" does not start at a word boundary and does not
  // fire. Without the solitary option, "qwertyu" alone fires record 2 and erases 7.
  const TypingCase cases[] = {
      {"right after other letters", false, true, false, "", "xxabc", {"play 1 erase 3"}},
      {"solitary: not inside a word", true, true, false, "", "xxabc", {}},
      {"solitary: after a space", true, true, false, "", "xx abc", {"play 1 erase 3"}},
      {"solitary: a longer word cut to fit", true, true, false, "", "zqwertyu", {}},
      {"prefix keys erase too", false, true, false, ";;", "x;;abc", {"play 1 erase 5"}},
      {"prefix keys needed", false, true, false, ";;", "abc", {}},
      {"solitary prefix", true, true, false, ";;", " ;;abc", {"play 1 erase 5"}},
      {"suffix space", false, true, true, ";;", "abc ", {"play 1 erase 4"}},
      {"suffix Enter", false, true, true, "", "abc\r", {"play 1 erase 4"}},
      {"suffix: a comma is part of the word", false, true, true, "", "abc, ", {}},
      {"suffix: the whole word only", false, true, true, "", "xabc ", {}},
      {"suffix: a word longer than any Trigword", false, true, true, "", "zqwertyu ", {}},
      {"case sensitive", false, true, false, "", "ABC", {}},
      {"case insensitive", false, false, false, "", "ABC", {"play 1 erase 3"}},
      {"insensitive prefix", false, false, false, "xy", "XYaBc", {"play 1 erase 5"}},
      {"backspace corrects a letter", false, true, false, "", "abd\bc", {"play 1 erase 3"}},
      {"backspace in suffix mode", false, true, true, "", "abx\bc ", {"play 1 erase 4"}},
      {"backspace past the word start joins it to the text before",
       true,
       true,
       false,
       "",
       "q x\b\babc",
       {}},
      {"reset starts a new word",
       false,
       true,
       false,
       "",
       "ab\x01"
       "c",
       {}},
      {"reset then the whole word",
       true,
       true,
       false,
       "",
       "zz\x01"
       "abc",
       {"play 1 erase 3"}},
      {"the longer Trigword", false, true, false, "", "qwertyu", {"play 2 erase 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty input and play lists, reloaded records and a reset, so no
    // earlier buffer carries over.
    sim.input.Clear();
    host.played.clear();
    // Record 1 is "abc" and record 2 is "qwertyu", the longest Trigword at 7 letters.
    Load({Trig("abc"), Trig("qwertyu")});
    settings.solitary_usage = c.solitary;
    settings.case_sensitive = c.case_sensitive;
    settings.use_suffix = c.use_suffix;
    settings.prefix_keys = c.prefix;
    engine.OnTypedChar(kTypingReset, 0);
    Type(c.typed);
    EXPECT_EQ(host.played, c.played);
    // The buffer never holds more than the prefix plus 7. With prefix ";;" that is 9.
    EXPECT_TRUE(engine.buffer().typed.size() <= std::string(c.prefix).size() + 7);
  }
}

TEST_F(TrigwordTest, BufferHoldsOnlyWhatTheLongestTrigwordNeeds) {
  Load({Trig("ab"), Trig("xyz")});
  Type("hello world this is text");
  // The longest word, "xyz", has 3 letters, so only the last 3 characters typed stay: "ext" from
  // "text".
  EXPECT_EQ(engine.buffer().typed, "ext");
  Type(" ");
  // A space, which IsTrigwordChar rejects, leaves the buffer empty.
  EXPECT_EQ(engine.buffer().typed, "");
}

TEST_F(TrigwordTest, InactiveOrAbsentTrigwordsNeverFire) {
  MacroRecord off = Trig("abc");
  off.active = 0;
  Load({off});
  Type("abc");
  EXPECT_TRUE(host.played.empty());
  EXPECT_EQ(engine.buffer().typed, "");  // nothing is kept for a Trigword that cannot fire

  Load({Trig("abc")});
  // The records stay loaded, but with trigwords_present cleared in the index nothing fires.
  index->trigwords_present = 0;
  Type("abc");
  EXPECT_TRUE(host.played.empty());
}

TEST_F(TrigwordTest, PlaysOnceItsBackspacesHaveGoneOutThenEndsWithKey43) {
  Load({Trig("abc")});
  // kTypingCapsOn in the typing state reaches PlayTrigwordMacro as caps_lock, which adds " caps"
  // to the line.
  Type("abc", kTypingCapsOn);
  EXPECT_EQ(host.played, (std::vector<std::string>{"play 1 erase 3 caps"}));
  EXPECT_EQ(host.text, "text of abc");
  // The hook library already shows playing as 1 when the macro starts.
  EXPECT_EQ(host.playing_published, 1);
  // The Backspaces are flushed to the display server, which keeps their order; no pause.
  EXPECT_EQ(host.flushes_at_play, 1);
  EXPECT_EQ(host.played_at_ms, 0);
  std::string keys;
  for (const auto& e : sim.input.events()) {
    keys += std::to_string(e.vk) + (e.up ? "- " : "+ ");
  }
  // The injected input is three press and release pairs of key 8, then one press and release of
  // key 43 after the macro.
  EXPECT_EQ(keys, "8+ 8- 8+ 8- 8+ 8- 43+ 43- ");
  // A played Trigword leaves an empty buffer, so its own letters cannot match again.
  EXPECT_EQ(engine.buffer().typed, "");
}

// The display server drops an injected press of a key that is still down, so a macro that
// presses the key the user has not yet let go of waits for its release; any other starts at once.
TEST_F(TrigwordTest, WaitsOnlyForAHeldKeyThatItsMacroPresses) {
  // released_at and played_at are milliseconds after start, and -1 means no release is ever
  // posted. Per the cases, play waits when the macro text presses the held key in either case (a,
  // C, c). With a suffix, it also waits when the text types the suffix key: a space for the space,
  // an <ENTER> token for Enter. A release that never comes gives up after 500 ms.
  const struct {
    const char* name;
    bool use_suffix;
    std::string typed;  // its last key is held until released_at (-1: no release comes)
    const char* text;
    int64_t released_at;
    int64_t played_at;
  } cases[] = {
      {"the held key typed again", false, " abc", "a cab", 40, 40},
      {"its shifted character", false, " abc", "Cab", 40, 40},
      {"other keys only", false, " abc", "xy<ENTER>", 40, 0},
      {"a release that never comes", false, " abc", "cab", -1, 500},
      {"suffix: the space", true, " abc ", "two words", 25, 25},
      {"suffix: Enter as a key token", true, " abc\r", "line<ENTER>", 30, 30},
      {"suffix: Enter, no key of it", true, " abc\r", "one", 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.input.Clear();
    host.played.clear();
    MacroRecord word = Trig("abc");
    word.SetText(c.text);
    Load({word});
    settings.use_suffix = c.use_suffix;
    const int64_t start = sim.event_loop.ElapsedMs();
    const std::string head = c.typed.substr(0, c.typed.size() - 1);
    const char last = c.typed.back();
    if (c.released_at >= 0) {
      // The release is posted for an absolute time, so it arrives only when the engine's wait
      // advances the clock that far.
      sim.event_loop.PostAt(start + c.released_at, {kTypedChar, kTypingKeyUp, last});
    }
    // The head is typed normally, but the last key is pressed directly with no queued release.
    // Only the release posted above can lift it.
    Type(head);
    sim.event_loop.PumpOnce(0);  // the head's last key comes up
    engine.OnTypedChar(0, static_cast<uint8_t>(last));
    ASSERT_EQ(host.played.size(), 1u);
    EXPECT_EQ(host.played_at_ms - start, c.played_at);
    // The Backspaces went out before the wait.
    EXPECT_EQ(host.played[0], c.use_suffix ? "play 1 erase 4" : "play 1 erase 3");
    sim.event_loop.Advance(1000);  // a release not waited for arrives; the next case is clean
  }
  // After a release that never came, the key counts as up.
  sim.input.Clear();
  host.played.clear();
  MacroRecord word = Trig("abc");
  word.SetText("cab");
  Load({word});
  settings.use_suffix = false;
  const int64_t start = sim.event_loop.ElapsedMs();
  Type(" ab");
  sim.event_loop.PumpOnce(0);
  engine.OnTypedChar(0, 'c');
  // The full 500 ms elapse because no release was posted for this press of 'c'.
  EXPECT_EQ(host.played_at_ms - start, 500);
  host.played.clear();
  Type(" abc");
  EXPECT_EQ(host.played_at_ms - start, 500);  // no second wait
}

TEST_F(TrigwordTest, TypingDuringItsOwnRunIsIgnored) {
  Load({Trig("abc")});
  // The library reports the Trigword again while the Backspaces are pressed.
  for (char c : std::string("abc")) sim.event_loop.PostAt(0, {kTypedChar, 0, c});
  // Replaces the constructor's handler with the same forwarding. The three letters posted at time
  // 0 are then fed to the engine when it pumps the loop while sending its Backspaces.
  sim.event_loop.SetMessageHandler([&](const platform::PostedMessage& m) {
    if (m.message == kTypedChar) engine.OnTypedChar(m.wparam, m.lparam);
  });
  Type("abc");
  // Only the first run plays. The letters reported during it are dropped, which leaves the buffer
  // empty.
  EXPECT_EQ(host.played.size(), 1u);
  EXPECT_EQ(engine.buffer().typed, "");
}

TEST_F(TrigwordTest, RefusedWhilePopupCaptureOrPause) {
  Load({Trig("abc")});
  // Each row clears one more condition than the row before. The message shown is the one for the
  // first condition still set, in the order popup, capture, pause.
  const struct {
    bool popup, capture, paused;
    const char* text;
  } cases[] = {{true, true, true, kPopupDisplayed},
               {false, true, true, kCaptureRunning},
               {false, false, true, kMacroPaused}};
  for (const auto& c : cases) {
    sim.message_boxes.Clear();
    host.popup = c.popup;
    host.capture = c.capture;
    host.paused = c.paused;
    Type(" abc");
    // Exactly one warning is shown for each refused Trigword.
    ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
    EXPECT_EQ(sim.message_boxes.shown()[0].title, "Warning");
    EXPECT_EQ(sim.message_boxes.shown()[0].text, c.text);
  }
  EXPECT_TRUE(host.played.empty());
  // No Backspaces go out either, so the typed word stays on the screen.
  EXPECT_TRUE(sim.input.events().empty());
}

TEST_F(TrigwordTest, WindowThenProgramThenGlobalMatch) {
  // An empty scope name names no window and no program; names match in any case, also
  // beyond ASCII.
  Load({Trig("abc"), Trig("abc", store::kScopeProgram, "edit"),
        Trig("abc", store::kScopeWindow, "notes"), Trig("abc", store::kScopePopupMenu),
        Trig("abc", store::kScopeWindow, ""), Trig("abc", store::kScopeProgram, ""),
        Trig("abc", store::kScopeWindow, "caf\xE9")});
  // Records are numbered 1 global, 2 program "edit", 3 window "notes", 4 popup menu, 5 and 6 with
  // empty names, and 7 a window name. A window match beats a program match, which beats the global
  // one; e.g. "My Notes - Editor" in EDITOR plays 3, not 2. In these cases "edit" matches inside
  // both "EDITOR" and "gedit". Record 4 and the empty-named records are never chosen.
  const struct {
    const char* title;
    const char* program;
    const char* played;
  } cases[] = {
      {"My Notes - Editor", "EDITOR", "play 3 erase 3"},
      {"Letter", "EDITOR", "play 2 erase 3"},
      {"Notes", "TERM", "play 3 erase 3"},
      {"Letter", "TERM", "play 1 erase 3"},
      {"Le CAF\xC9", "TERM", "play 7 erase 3"},
      {"Letter", "gedit", "play 2 erase 3"},
  };
  for (const auto& c : cases) {
    host.played.clear();
    sim.input.Clear();
    sim.windows.Open(c.title, c.program);
    Type(" abc");
    EXPECT_EQ(host.played, std::vector<std::string>{c.played}) << c.title;
  }
}

TEST(TrigwordChars, TheSetOfTheOptionsDialog) {
  // Letters, digits and the listed punctuation are accepted.
  const std::string word = "AZaz09!#$%&*+,-./;<=>?@^_";
  for (char c : word) EXPECT_TRUE(IsTrigwordChar(c)) << c;
  // Quotes, brackets, braces, colon, backquote, tilde, bar, backslash, space, tab, Enter,
  // Backspace and a byte above 127 are all refused, as is NUL.
  for (char c : std::string(" '\"()[]{}:`~|\\\t\r\b\xE9")) EXPECT_FALSE(IsTrigwordChar(c)) << c;
  EXPECT_FALSE(IsTrigwordChar('\0'));
}

}  // namespace
}  // namespace quillomat::activation
