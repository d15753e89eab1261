/*
 * Checks that CaptureRecorder turns key, modifier, button, wheel and clock events into macro text,
 * and that this text, when played, reproduces those events. Script reads a line of words, turns
 * each word into a call on the recorder, and keeps the current time and foreground window between
 * words. It appends the text each call returns and then the text from Finish. A table of cases
 * covers keys, held modifiers, clicks and drags, window-relative positions, window sizes and
 * waits. Further tests check the limit on a wheel run, the moment each piece of text is handed
 * out, and a round trip through the player, whose played events are turned back into words for
 * comparison.
 */
#include "capture/capture_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "player_fixture.h"

namespace quillomat::capture {
namespace {

// Input written as words:
//   'x          the character x
//   #0D         the key of that virtual-key code (hex)
//   +ctrl -ctrl the modifier down / up (ctrl, alt, shift, win)
//   Ld10,20     left button down at screen 10,20 (L R M; d down, u up)
//   wf10,20     one wheel notch forward (wb: back) at 10,20
//   @1500       the time of the events that follow, in ms
//   win=7:100,50,640,480   the foreground window (id, client left, top, width, height);
//                          win=0 for none
struct Script {
  // Each run uses a new recorder and splits the words on whitespace; the text from each call is
  // appended in order, followed by Finish's text unless finish is false.
  std::string Run(const RecorderOptions& options, const std::string& words, bool finish = true) {
    CaptureRecorder recorder(options);
    std::istringstream in(words);
    std::string out;
    for (std::string w; in >> w;) out += Feed(recorder, w);
    if (finish) out += recorder.Finish();
    return out;
  }

  std::string Feed(CaptureRecorder& r, const std::string& w) {
    // Only w[1] is used, so each character word is one byte; '\xE9 stands for that single byte.
    if (w[0] == '\'') return r.Character(w[1], time);
    // The code is read in base 16, so #0D is 13.
    if (w[0] == '#') return r.Key(std::stoi(w.substr(1), nullptr, 16), time);
    if (w[0] == '@') {
      // The time holds for every following word until the next @.
      time = static_cast<uint32_t>(std::stoul(w.substr(1)));
      return "";
    }
    if (w[0] == '+' || w[0] == '-') {
      const std::string name = w.substr(1);
      // Any name other than ctrl, alt or shift means Win.
      const Modifier m = name == "ctrl"    ? Modifier::kCtrl
                         : name == "alt"   ? Modifier::kAlt
                         : name == "shift" ? Modifier::kShift
                                           : Modifier::kWin;
      return w[0] == '+' ? r.ModifierDown(m, time) : r.ModifierUp(m, time);
    }
    if (w.rfind("win=", 0) == 0) {
      // Resetting first means win=0 leaves every field zero instead of keeping the last window's
      // geometry.
      window = {};
      std::sscanf(w.c_str(), "win=%lu:%d,%d,%d,%d", &window.window, &window.left, &window.top,
                  &window.width, &window.height);
      return "";
    }
    // Buttons and wheel start from the current window, so they carry its id and geometry; x,y is
    // read after the two-letter prefix.
    PointerAt at = window;
    std::sscanf(w.c_str() + 2, "%d,%d", &at.x, &at.y);
    if (w[0] == 'w') return r.Wheel(w[1] == 'f', at, time);
    // Any letter other than L or R means the middle button.
    const MouseButton b = w[0] == 'L'   ? MouseButton::kLeft
                          : w[0] == 'R' ? MouseButton::kRight
                                        : MouseButton::kMiddle;
    return r.Button(b, w[1] == 'd', at, time);
  }

  // The time in ms given to the events that follow; it starts at 0.
  uint32_t time = 0;
  // The current foreground window, copied into each pointer position.
  PointerAt window;
};

constexpr RecorderOptions kKeys{.keys = true};
constexpr RecorderOptions kKeysDoubleAlt{.keys = true, .double_alt = true};
constexpr RecorderOptions kScreenMouse{.mouse = true, .relative_to_screen = true};
constexpr RecorderOptions kKeysScreenMouse{.keys = true, .mouse = true, .relative_to_screen = true};
constexpr RecorderOptions kWindowMouse{.mouse = true};
constexpr RecorderOptions kWindowSizes{.mouse = true, .window_sizes = true};
constexpr RecorderOptions kKeysTime{.keys = true, .time = true};
constexpr RecorderOptions kMouseTime{.mouse = true, .relative_to_screen = true, .time = true};
constexpr RecorderOptions kEverything{
    .keys = true, .mouse = true, .time = true, .window_sizes = true, .double_alt = true};

struct Case {
  const char* what;
  RecorderOptions options;
  const char* script;
  const char* text;
};

const Case kCases[] = {
    // Keys.
    {"characters carry their Shift", kKeys, "+shift 'H -shift 'i '! '\xE9", "Hi!\xE9"},
    {"a typed < never starts a token", kKeys, "'< 'D 'E 'L '>", "<ALT:060>DEL>"},
    {"keys with a token", kKeys, "#0D #09 #25 #08 #1B #2E #70 #87 #60 #6B #6E",
     "<ENTER><TAB><LEFT ARROW><BACKSPACE><ESC><DELETE><F1><F24><KEYP0><KEYP+><KEYP.>"},
    {"keys without a token write nothing", kKeys, "#14 #90 #13 #00 #02 'x", "x"},
    {"keys off", {.keys = false}, "+ctrl 'a #0D -ctrl +alt -alt", ""},
    // Held modifiers.
    {"Ctrl held for a character", kKeys, "+ctrl 'c -ctrl 'd", "<CTLD>c<CTLU>d"},
    {"Ctrl held over several keys", kKeys, "+ctrl 'a #25 'b -ctrl", "<CTLD>a<LEFT ARROW>b<CTLU>"},
    {"Alt and Win", kKeys, "+alt 'f -alt +win 'e -win", "<ALTD>f<ALTU><WIND>e<WINU>"},
    {"Shift is written for keys only", kKeys, "+shift #25 'A #24 -shift",
     "<SHFD><LEFT ARROW><SHFU>A<SHFD><HOME><SHFU>"},
    {"both Ctrl keys", kKeys, "+ctrl +ctrl 'a -ctrl 'b -ctrl 'c", "<CTLD>ab<CTLU>c"},
    {"lone taps write nothing", kKeysDoubleAlt, "+ctrl -ctrl +shift -shift +win -win 'x", "x"},
    {"a lone Alt opens the menu", kKeysDoubleAlt, "+alt -alt 'f", "<ALT><ALT>f"},
    {"a lone Alt without double Alt", kKeys, "+alt -alt 'f", "f"},
    {"Alt with something between is no tap", kKeysDoubleAlt, "+alt #14 -alt +ctrl +alt -alt -ctrl",
     ""},
    {"a release whose press came before the capture", kKeys, "-ctrl 'a -alt", "a"},
    {"held modifiers go up at the end", kKeys, "+ctrl 'a +shift #25",
     "<CTLD>a<SHFD><LEFT ARROW><SHFU><CTLU>"},
    {"the stop key's modifiers write nothing", kKeys, "'a +ctrl +alt +shift", "a"},
    // Mouse.
    {"a click", kScreenMouse, "Ld100,200 Lu100,200", "<MMS:00100,00200><LCLK>"},
    {"right and middle clicks move before each down", kScreenMouse, "Rd5,5 Ru5,5 Md5,5 Mu5,5",
     "<MMS:00005,00005><RCLK><MMS:00005,00005><MCLK>"},
    {"a drag", kScreenMouse, "Ld100,200 Lu150,220", "<MMS:00100,00200><LDN><MMS:00150,00220><LUP>"},
    {"a key between down and up", kKeysScreenMouse, "Ld1,1 'a Lu1,1",
     "<MMS:00001,00001><LDN>a<LUP>"},
    {"a second button during a drag", kScreenMouse, "Ld1,1 Rd1,1 Ru1,1 Lu1,1",
     "<MMS:00001,00001><LDN><MMS:00001,00001><RCLK><LUP>"},
    {"an up whose down was not seen", kScreenMouse, "Lu1,1 Ru1,1", ""},
    {"Ctrl and Shift clicks", kKeysScreenMouse, "+ctrl Ld1,1 Lu1,1 -ctrl +shift Ld1,1 Lu1,1 -shift",
     "<CTLD><MMS:00001,00001><LCLK><CTLU><SHFD><MMS:00001,00001><LCLK><SHFU>"},
    {"modifiers are keys", kScreenMouse, "+ctrl Ld1,1 Lu1,1 -ctrl", "<MMS:00001,00001><LCLK>"},
    {"a held button goes up at the end", kScreenMouse, "Ld1,1 Lu3,3 Rd4,4",
     "<MMS:00001,00001><LDN><MMS:00003,00003><LUP><MMS:00004,00004><RDN><RUP>"},
    {"wheel runs", kScreenMouse, "wf1,1 wf1,1 wf1,1 wb1,1 wb1,1 wf2,2",
     "<MMS:00001,00001><WFW:003><WBW:002><MMS:00002,00002><WFW:001>"},
    {"a wheel turn moves only when the pointer did", kScreenMouse, "Ld1,1 Lu1,1 wb1,1",
     "<MMS:00001,00001><LCLK><WBW:001>"},
    {"mouse off", {.keys = true}, "Ld1,1 Lu1,1 wf1,1", ""},
    {"relative to the window", kWindowMouse, "win=7:100,50,640,480 Ld110,60 Lu110,60",
     "<MMW:00010,00010><LCLK>"},
    {"a drag keeps the window it began in", kWindowMouse,
     "win=7:100,50,640,480 Ld110,40 win=7:300,50,640,480 Lu310,40 Ld310,40 Lu310,40",
     "<MMW:00010,-0010><LDN><MMW:00210,-0010><LUP><MMW:00010,-0010><LCLK>"},
    {"no foreground window", kWindowMouse, "win=0 Ld5,5 Lu5,5", "<MMW:00005,00005><LCLK>"},
    {"window sizes", kWindowSizes,
     "win=7:0,0,640,480 Ld1,1 Lu1,1 wf1,1 win=7:0,0,800,600 Ld1,1 Lu1,1 win=8:0,0,800,600 "
     "Ld1,1 Lu1,1",
     "<WSIZE:0640,0480\"CURRENT\"><MMW:00001,00001><LCLK><WFW:001>"
     "<WSIZE:0800,0600\"CURRENT\"><MMW:00001,00001><LCLK>"
     "<WSIZE:0800,0600\"CURRENT\"><MMW:00001,00001><LCLK>"},
    {"window sizes only relative to the window",
     {.mouse = true, .relative_to_screen = true, .window_sizes = true},
     "win=7:0,0,640,480 Ld1,1 Lu1,1",
     "<MMS:00001,00001><LCLK>"},
    // Time.
    {"waits between actions", kKeysTime, "@1000 'a @1250 'b @1250 'c @13000 'd @13000 #0D",
     "a<MSD:0250>bc<DELAY:11.75>d<ENTER>"},
    {"long waits chain", kKeysTime, "@0 'a @250000 'b",
     "a<DELAY:99.99><DELAY:99.99><DELAY:50.02>b"},
    {"the clock wraps", kKeysTime, "@4294967000 'a @200 'b @100 'c", "a<MSD:0496>bc"},
    {"a modifier's up waits too", kKeysTime, "@0 +ctrl @50 'a @300 -ctrl",
     "<CTLD>a<MSD:0250><CTLU>"},
    {"a lone Alt waits",
     {.keys = true, .time = true, .double_alt = true},
     "@0 'a @40 +alt @90 -alt",
     "a<MSD:0090><ALT><ALT>"},
    {"a click is timed at its down", kMouseTime, "@0 Ld1,1 @100 Lu1,1 @600 Rd1,1 @700 Ru2,2",
     "<MMS:00001,00001><LCLK><MSD:0600><MMS:00001,00001><RDN><MSD:0100><MMS:00002,00002><RUP>"},
    {"a wheel run is timed from its last notch", kMouseTime, "@0 wf1,1 @50 wf1,1 @80 wb1,1",
     "<MMS:00001,00001><WFW:002><MSD:0030><WBW:001>"},
    {"time off", kKeys, "@0 'a @5000 'b", "ab"},
};

// WSIZE is written before the first click, again after the size changes, and again after the
// window id changes at the same size, but not for the wheel notch between them. A click's wait
// runs from its down, so Rd at 600 writes 600 and Ru at 700 writes 100. With Ctrl down at 0, no
// wait goes before the 'a at 50, while the up at 300 waits 250. A lone Alt's wait runs to its
// release, 90 ms after the 'a.
TEST(CaptureRecorder, Translates) {
  for (const Case& c : kCases) {
    Script script;
    EXPECT_EQ(script.Run(c.options, c.script), c.text) << c.what;
  }
}

TEST(CaptureRecorder, WheelRunsStopAt999) {
  std::string words;
  for (int i = 0; i < 1001; ++i) words += "wf1,1 ";
  Script script;
  // 1001 notches in one run: the first 999 make one token and the remaining 2 make a second.
  EXPECT_EQ(script.Run(kScreenMouse, words), "<MMS:00001,00001><WFW:999><WFW:002>");
}

// Text is handed out as soon as it is known; what the next event decides waits for it.
TEST(CaptureRecorder, HandsOutTextAsItIsKnown) {
  CaptureRecorder r(kKeysScreenMouse);
  const PointerAt at{.x = 3, .y = 4};
  EXPECT_EQ(r.Character('a', 0), "a");
  // A Ctrl down on its own writes nothing; the next event decides what it was.
  EXPECT_EQ(r.ModifierDown(Modifier::kCtrl, 0), "");
  // The down brings out the held Ctrl and the move, but not the button token, which depends on the
  // up.
  EXPECT_EQ(r.Button(MouseButton::kLeft, true, at, 0), "<CTLD><MMS:00003,00004>");
  EXPECT_EQ(r.Button(MouseButton::kLeft, false, at, 0), "<LCLK>");
  // Wheel notches are counted until the run ends; the 'b' ends it and brings out WBW:002 just
  // before itself.
  EXPECT_EQ(r.Wheel(false, at, 0), "");
  EXPECT_EQ(r.Wheel(false, at, 0), "");
  EXPECT_EQ(r.Character('b', 0), "<WBW:002>b");
  EXPECT_EQ(r.ModifierUp(Modifier::kCtrl, 0), "<CTLU>");
  // Nothing is left held, so a second Finish adds nothing.
  EXPECT_EQ(r.Finish(), "");
  EXPECT_EQ(r.Finish(), "");
}

// The recorded text, played by the player, gives back what the user did.
class CaptureRoundTrip : public player::PlayerTest {
 protected:
  // The prefix follows the order Ctrl, Alt, Shift, Win, whatever the order of the arguments.
  static std::string Held(bool shift, bool ctrl, bool alt, bool win) {
    return std::string(ctrl ? "ctrl+" : "") + (alt ? "alt+" : "") + (shift ? "shift+" : "") +
           (win ? "win+" : "");
  }

  // The played events as words: characters as themselves, other keys as #VK, with their held
  // modifiers ("ctrl+c"), Alt keypad sequences as the character they compose, a tap of Alt
  // as "alt", buttons as L+x,y / L-x,y, wheel notches as w+N / w-N.
  std::string Played() {
    const platform::ScreenSize screen = sim.input.Screen();
    std::string out;
    auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
    bool shift = false, ctrl = false, alt = false, win = false;
    bool alt_alone = false;
    std::string alt_digits;
    int x = 0, y = 0;
    for (const auto& e : sim.input.events()) {
      if (e.kind == sim::SimInput::Event::kMouse) {
        if (e.flags & platform::kMouseMove) {
          // Positions arrive on a 0–65535 scale, so they are scaled back to the screen size and
          // rounded to whole pixels.
          x = static_cast<int>(std::lround(e.x * screen.width / 65535.0));
          y = static_cast<int>(std::lround(e.y * screen.height / 65535.0));
        }
        const std::string held = Held(shift, ctrl, alt, win);
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        for (int b = 0; b < 3; ++b) {
          // The down and up flags of the left, right and middle buttons are taken to sit two bits
          // apart, starting from the left button's flags.
          if (e.flags & (platform::kMouseLeftDown << (2 * b))) add(held + "LRM"[b] + "+" + at);
          if (e.flags & (platform::kMouseLeftUp << (2 * b))) add(held + "LRM"[b] + "-" + at);
        }
        if (e.flags & platform::kMouseWheel) {
          // data is signed and positive means forward; dividing by 120 gives the notch count, so
          // one event of two notches reads w+2.
          add(std::string("w") + (e.data > 0 ? "+" : "-") + std::to_string(std::abs(e.data) / 120));
        }
        continue;
      }
      if (e.kind != sim::SimInput::Event::kKey) continue;
      // Shift, Ctrl, Win and Alt only update the held state; only a lone Alt tap becomes a word of
      // its own.
      switch (e.vk) {
        case 0x10:
          shift = !e.up;
          continue;
        case 0x11:
          ctrl = !e.up;
          continue;
        case 0x5B:
          win = !e.up;
          continue;
        case 0x12:
          // Alt down starts a possible keypad sequence, and on its up the collected digits become
          // one character: keypad 0, 6, 0 gives 60, the '<'. With no digits, the press was a tap
          // and is written as alt.
          if (!e.up) {
            alt_alone = true;
            alt_digits.clear();
          } else if (alt_alone && !alt_digits.empty()) {
            const int code = std::stoi(alt_digits);
            add(std::string(1, static_cast<char>(code)));
          } else if (alt_alone) {
            add("alt");
          }
          alt = !e.up;
          continue;
        default:
          break;
      }
      if (e.up) continue;
      // Keypad keys 0x60 to 0x69 pressed while a lone Alt is down are collected as the digits '0'
      // to '9' and are not written as words.
      if (alt && alt_alone && e.vk >= 0x60 && e.vk <= 0x69) {
        alt_digits += static_cast<char>('0' + e.vk - 0x60);
        continue;
      }
      // Any other key means the Alt was not pressed alone.
      alt_alone = false;
      const std::string word = Held(false, ctrl, alt, win);
      // The character this key makes in the simulated layout, if any.
      std::string typed;
      // Finds the first printable character whose key scan in the simulated layout matches this
      // key, with 0x100 standing for Shift.
      for (int c = 0x20; c < 0x7F && typed.empty(); ++c) {
        if (sim.input.VkKeyScan(static_cast<char>(c)) == ((shift ? 0x100 : 0) | e.vk)) {
          typed = std::string(1, static_cast<char>(c));
        }
      }
      // A key that makes no character is written as its hex code, with shift+ in front when Shift
      // is held.
      if (typed.empty()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X", e.vk);
        typed = (shift ? "shift+" : "") + std::string(hex);
      }
      add(word + typed);
    }
    return out;
  }
};

TEST_F(CaptureRoundTrip, PlaysBackWhatWasDone) {
  // The real window is 400 by 300 while the script records 640 by 480, so the played WSIZE has to
  // resize it.
  const platform::WindowId editor = sim.windows.Open("Editor");
  auto* window = sim.windows.Find(editor);
  window->left = 100;
  window->top = 50;
  window->width = 400;
  window->height = 300;

  Script script;
  script.window = {.window = editor, .left = 100, .top = 50, .width = 640, .height = 480};
  // For example, +shift #25 #25 plays as shift+#25 twice, +alt -alt plays as alt, and the middle
  // button pressed at 5,5 and never released comes up after the final X, because Finish releases
  // it.
  const std::string text = script.Run(
      kEverything,
      "@0 +shift 'H -shift 'i '< '\xE9 @120 #0D +ctrl 'c -ctrl +shift #25 #25 -shift #09 "
      "@900 +alt -alt #1B Ld110,60 Lu110,60 @1500 Ld120,70 @1700 Lu300,200 +ctrl Rd300,200 "
      "Ru300,200 -ctrl wf300,200 wf300,200 wb310,210 Md5,5 +shift 'X");
  Play(text);
  EXPECT_EQ(Played(),
            "H i < \xE9 #0D ctrl+c shift+#25 shift+#25 #09 alt #1B L+110,60 L-110,60 L+120,70 "
            "L-300,200 ctrl+R+300,200 ctrl+R-300,200 w+2 w-1 M+5,5 X M-5,5")
      << text;
  // The ups that Finish writes leave no key held after playing.
  EXPECT_TRUE(sim.input.HeldKeys().empty()) << text;
  // The recorded size was restored, and the waits add up to the time the user took.
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);
  double waited = 0;
  for (const double ms : waits) waited += ms;
  // The last timed word is at 1700 ms, so the waits the player recorded must add up to 1700 within
  // 1 ms.
  EXPECT_NEAR(waited, 1700, 1);
}

}  // namespace
}  // namespace quillomat::capture
