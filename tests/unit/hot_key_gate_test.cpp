#include "activation/hot_key_gate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "activation/hook_library.h"

namespace quillomat::activation {
namespace {

// The hot keys the rows press: the trigger (a key code, or a mouse button) and the catalogue
// entry the monitor found for it.
struct Key {
  HotKeyTrigger trigger;
  int index;
};
const std::map<std::string, Key> kKeys = {
    {"a", {{.code = 38}, 144}},                         // Ctrl+Alt+A, in use
    {"b", {{.code = 56}, 145}},                         // Ctrl+Alt+B
    {"c", {{.code = 54}, 146}},                         // Ctrl+Alt+C, in use
    {"q", {{.code = 24}, 160}},                         // Ctrl+Alt+Q
    {"f3", {{.code = 69}, 290}},                        // F3, in use
    {"click", {{.mouse = true, .code = 1}, 699}},       // LMouse
    {"ctrl-click", {{.mouse = true, .code = 1}, 701}},  // Ctrl+LMouse, in use
};
constexpr int kInUse[] = {144, 146, 290, 701};

// Events written as words:
//   a  *a  ^a        the hot key a pressed, pressed by the playback's injection, released
//   +ctrl -ctrl      a modifier down / up (ctrl, alt, shift, win)
//   caps nocaps      Caps Lock for the presses that follow
//   win=7            the active window for the presses that follow
//   second nosecond  a dialog's hot-key field takes / lets go of the second window
//   play stop        the playing flag published at 1 / 0
//   end              the playback's end-of-playback key
//   grab=146,160     a grab is taken; those in use could not be
//   |                a mark in the output, to show when things are posted
// Output: "hot I [caps] [@W]", "dialog I", "unavailable I [(N more)]", "pass K" for a press
// handed on to the window in focus, "ended" when the end key ended the last playback.
class GateScript {
 public:
  GateScript() {
    for (const int index : kInUse) published_->hot_key_in_use[index] = 1;
  }

  std::string Run(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
      Feed(w, out);
      for (const platform::PostedMessage& m : gate_.TakeMessages()) out.push_back(Describe(m));
    }
    std::string text;
    for (const std::string& line : out) text += (text.empty() ? "" : ", ") + line;
    return text;
  }

 private:
  void Feed(const std::string& w, std::vector<std::string>& out) {
    static const std::map<std::string, unsigned> kModifiers = {
        {"shift", kHeldShift}, {"ctrl", kHeldCtrl}, {"alt", kHeldAlt}, {"win", kHeldWin}};
    if (w == "|") {
      out.push_back("|");
    } else if ((w[0] == '+' || w[0] == '-') && kModifiers.count(w.substr(1))) {
      const unsigned bit = kModifiers.at(w.substr(1));
      held_ = w[0] == '+' ? held_ | bit : held_ & ~bit;
      gate_.ModifiersChanged(held_);
    } else if (w == "caps" || w == "nocaps") {
      caps_ = w == "caps";
    } else if (w.rfind("win=", 0) == 0) {
      window_ = std::stoull(w.substr(4));
    } else if (w == "second" || w == "nosecond") {
      published_->second_window_flag = w == "second" ? 1 : 0;
    } else if (w == "play" || w == "stop") {
      published_->playing = w == "play" ? 1 : 0;
      gate_.PlayingPublished();
    } else if (w == "end") {
      if (gate_.EndOfPlaybackKey()) out.push_back("ended");
    } else if (w.rfind("grab=", 0) == 0) {
      std::vector<int> unavailable;
      std::istringstream list(w.substr(5));
      for (std::string item; std::getline(list, item, ',');) unavailable.push_back(std::stoi(item));
      gate_.GrabTaken(unavailable);
    } else if (w[0] == '^') {
      gate_.Release(kKeys.at(w.substr(1)).trigger);
    } else {
      const bool injected = w[0] == '*';
      const std::string name = injected ? w.substr(1) : w;
      const Key& key = kKeys.at(name);
      if (!gate_.Press({.index = key.index,
                        .trigger = key.trigger,
                        .injected = injected,
                        .caps_lock = caps_,
                        .window = window_})) {
        out.push_back("pass " + name);
      }
    }
  }

  static std::string Describe(const platform::PostedMessage& m) {
    switch (m.message) {
      case kHotKeyPressed: {
        std::string text = "hot " + std::to_string(m.wparam & ~kHotKeyCapsLockBit);
        if (m.wparam & kHotKeyCapsLockBit) text += " caps";
        if (m.lparam != 0) text += " @" + std::to_string(m.lparam);
        return text;
      }
      case kHotKeyForDialog:
        return "dialog " + std::to_string(m.wparam);
      case kHotKeyUnavailable:
        return "unavailable " + std::to_string(m.wparam) +
               (m.lparam != 0 ? " (" + std::to_string(m.lparam) + " more)" : "");
      default:
        return "message " + std::to_string(m.message);
    }
  }

  std::unique_ptr<store::SharedIndex> published_ = std::make_unique<store::SharedIndex>();
  HotKeyGate gate_{*published_};
  unsigned held_ = 0;
  bool caps_ = false;
  uint64_t window_ = 0;
};

struct Row {
  const char* what;
  const char* events;
  const char* posted;
};

void RunRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(GateScript().Run(row.events), row.posted) << row.what << ": " << row.events;
  }
}

TEST(HotKeyGateTest, HeldUntilTriggerAndModifiersAreUp) {
  RunRows({
      {"released Alt, then Ctrl", "+ctrl +alt a ^a | -alt | -ctrl", "|, |, hot 144"},
      {"released Ctrl, then Alt", "+ctrl +alt a ^a | -ctrl | -alt", "|, |, hot 144"},
      {"modifiers up before the trigger", "+ctrl +alt a -alt -ctrl | ^a", "|, hot 144"},
      {"a key without modifiers waits for its own release", "f3 | ^f3", "|, hot 290"},
      {"auto-repeat of the held trigger plays once", "+ctrl +alt a a a ^a -alt -ctrl", "hot 144"},
      {"Caps Lock and the window are those of the press",
       "win=7 caps +ctrl +alt a nocaps win=9 ^a -alt -ctrl", "hot 144 caps @7"},
      {"a key not in use is kept from the window but posts nothing", "+ctrl +alt b ^b -alt -ctrl",
       ""},
      {"a mouse hot key waits for its button", "+ctrl ctrl-click -ctrl | ^ctrl-click",
       "|, hot 701"},
  });
}

TEST(HotKeyGateTest, HotKeysPressedMeanwhileQueueInOrder) {
  RunRows({
      {"a second hot key while the first's modifiers are held", "+ctrl +alt a ^a c ^c | -alt -ctrl",
       "|, hot 144, hot 146"},
      {"a second hot key while the first's trigger is down", "+ctrl +alt a c ^c ^a -alt -ctrl",
       "hot 144, hot 146"},
      {"the same hot key again waits once, in its first place",
       "+ctrl +alt a ^a c ^c a ^a -alt -ctrl", "hot 144, hot 146"},
      {"one after the other", "+ctrl +alt a ^a -alt -ctrl f3 ^f3", "hot 144, hot 290"},
      {"an unused key meanwhile takes no place", "+ctrl +alt a ^a b ^b -alt -ctrl", "hot 144"},
  });
}

TEST(HotKeyGateTest, SecondWindowTakesEveryHotKeyChosenThere) {
  RunRows({
      {"keys in use and unused go to the dialog", "second f3 ^f3 +ctrl +alt q ^q -alt -ctrl",
       "dialog 290, dialog 160"},
      {"a plain click works the dialog; with a modifier it is a hot key for it",
       "second click ^click +ctrl ctrl-click ^ctrl-click -ctrl", "dialog 701"},
      {"pressed for the dialog, it goes there though the dialog lets go before the release",
       "second +ctrl ctrl-click nosecond ^ctrl-click -ctrl", "dialog 701"},
      {"after the dialog lets go, an unused key is nothing again",
       "second nosecond +ctrl +alt q ^q -alt -ctrl", ""},
  });
}

TEST(HotKeyGateTest, WhilePlayingThePlaybacksOwnKeysAreNoHotKeys) {
  RunRows({
      {"an injected hot key goes on to the window", "play +ctrl +alt *a ^a -alt -ctrl", "pass a"},
      {"an injected click is nothing", "play +ctrl *ctrl-click ^ctrl-click -ctrl",
       "pass ctrl-click"},
      {"the user's own hot key still counts", "play f3 ^f3", "hot 290"},
      {"with nothing playing, injected keys are the user's", "*f3 ^f3", "hot 290"},
      {"one playback: its end key ends it", "play end", "ended"},
      {"a playback begun inside another ends first; the outer's end key ends both",
       "play play end | end", "|, ended"},
      {"after the end, injected keys are the user's again", "play end *f3 ^f3", "ended, hot 290"},
      {"the flag published at 0 ends every playback", "play play stop *f3 ^f3 end", "hot 290"},
  });
}

TEST(HotKeyGateTest, UnavailableHotKeysAreReportedWhenTheyBecomeSo) {
  RunRows({
      {"one report per grab that fails", "grab=146,160",
       "unavailable 146 (1 more), unavailable 160"},
      {"grabbed again, still unavailable: not reported again", "grab=146 grab=146",
       "unavailable 146"},
      {"one more: only it is reported", "grab=146 grab=146,160",
       "unavailable 146, unavailable 160"},
      {"free for a while, then held again: reported again", "grab=146 grab= grab=146",
       "unavailable 146, unavailable 146"},
  });
}

}  // namespace
}  // namespace quillomat::activation
