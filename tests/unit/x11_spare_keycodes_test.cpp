// The spare keycodes lent to characters, without a display: a fake server map and clock.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/x11/spare_keycodes.h"

namespace quillomat::x11 {
namespace {

using std::chrono::milliseconds;
using Keycode = SpareKeycodes::Keycode;
using Binding = SpareKeycodes::Binding;

SpareKeycodes::Keysym Ks(char c) { return 0x01000000u + static_cast<unsigned char>(c); }
char Ch(SpareKeycodes::Keysym ks) { return static_cast<char>(ks - 0x01000000u); }

// The server's map of the spare keycodes, a clock that moves when told, and the waits for the
// focused client. Letters have two cases.
class FakeHost : public SpareKeycodes::Host {
 public:
  void Change(const std::vector<std::pair<Keycode, Binding>>& request) override {
    for (const auto& [kc, b] : request) {
      if (b.lower == 0) {
        map.erase(kc);
      } else {
        map[kc] = b;
      }
    }
    ++changes;
  }
  void Settle() override { ++settles; }
  void AwaitCatchUp(SpareKeycodes::TimePoint t) override { awaited.push_back(t); }
  SpareKeycodes::TimePoint Now() override { return now; }
  Binding Cases(SpareKeycodes::Keysym ks) override {
    const int c = static_cast<unsigned char>(Ch(ks));
    if (!std::isalpha(c)) return {ks, ks};
    return {Ks(static_cast<char>(std::tolower(c))), Ks(static_cast<char>(std::toupper(c)))};
  }

  // The characters that the server's map carries, by keycode: "200=x" types x at both levels,
  // "201=eE" e without Shift and E with it.
  std::string Map() const {
    std::string s;
    for (const auto& [kc, b] : map) {
      s += std::to_string(kc) + "=" + Ch(b.lower);
      if (b.upper != b.lower) s += Ch(b.upper);
      s += " ";
    }
    return s;
  }

  std::map<Keycode, Binding> map;
  int changes = 0, settles = 0;  // requests that changed the map; pauses for the clients
  std::vector<SpareKeycodes::TimePoint> awaited;
  SpareKeycodes::TimePoint now = SpareKeycodes::TimePoint{} + std::chrono::hours(1);
};

class SpareKeycodesTest : public ::testing::Test {
 protected:
  // A pool of the given free keycodes.
  void Start(std::vector<Keycode> free) {
    pool.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, free);
  }
  // Types a character through the pool, 10 ms after the last one: "200" or "200+Shift".
  std::string Type(char c) {
    host.now += milliseconds(10);
    const auto slot = pool.KeycodeFor(Ks(c), held_fn);
    if (!slot) return "none";
    pool.Used(slot->kc);
    return std::to_string(slot->kc) + (slot->shift ? "+Shift" : "");
  }

  FakeHost host;
  SpareKeycodes pool{host};
  std::set<Keycode> held;
  SpareKeycodes::Held held_fn = [this](Keycode kc) { return held.count(kc) > 0; };
};

TEST_F(SpareKeycodesTest, BindsOnceAndReusesTheBinding) {
  Start({200, 201, 202});
  EXPECT_EQ(Type('x'), "200");
  // A keycode that never carried a character holds no old binding in any client: no pause.
  EXPECT_EQ(host.settles, 0);
  EXPECT_EQ(Type('x'), "200");
  EXPECT_EQ(Type('y'), "201");
  EXPECT_EQ(host.changes, 2);
  EXPECT_EQ(host.Map(), "200=x 201=y ");
  // A character bound alone types at both levels: a held Shift changes nothing.
  EXPECT_EQ(host.map[200].upper, Ks('x'));
  EXPECT_TRUE(host.awaited.empty());
}

// The characters of a text go onto the keycodes two by two (the two cases of a letter together),
// in one change.
TEST_F(SpareKeycodesTest, AnnouncedCharactersAreBoundTogether) {
  struct Case {
    const char* name;
    std::string announced;
    std::string map;
    std::string typed;  // each typed character's keycode, in turn
    std::string keys;
  };
  const Case cases[] = {
      {"two by two in order", "yz1y", "200=yz 201=1 ", "zy1", "200+Shift 200 201 "},
      {"cases share a keycode", "xAyaX", "200=xX 201=aA 202=y ", "AaXy",
       "201+Shift 201 200+Shift 202 "},
      {"more than fits waits", "aAbBcCdD1234", "200=aA 201=bB 202=cC ", "", ""},
  };
  for (const Case& c : cases) {
    FakeHost h;
    SpareKeycodes p(h);
    p.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, {200, 201, 202});
    for (char ch : c.announced) p.Announce(Ks(ch));
    p.BindWanted();
    EXPECT_EQ(h.Map(), c.map) << c.name;
    EXPECT_EQ(h.changes, 1) << c.name;
    EXPECT_EQ(h.settles, 0) << c.name;
    std::string keys;
    for (char ch : c.typed) {
      const auto slot = p.KeycodeFor(Ks(ch), [](Keycode) { return false; });
      ASSERT_TRUE(slot) << c.name;
      keys += std::to_string(slot->kc) + (slot->shift ? "+Shift " : " ");
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(h.changes, 1) << c.name << ": typing what is bound changes nothing";
  }
  // What did not fit waits, and is bound with the next character that needs room.
  Start({200, 201, 202});
  EXPECT_EQ(Type('x'), "200");
  for (char c : std::string("yzyx")) pool.Announce(Ks(c));  // x is bound, y comes once
  EXPECT_EQ(pool.wanted().size(), 2u);
  pool.BindWanted();
  EXPECT_EQ(host.Map(), "200=x 201=yz ");
  EXPECT_EQ(Type('z'), "201+Shift");
  EXPECT_EQ(host.changes, 2);
}

TEST_F(SpareKeycodesTest, NoSpareKeycodesTypeNothing) {
  Start({});
  EXPECT_EQ(Type('x'), "none");
  EXPECT_EQ(host.changes, 0);
}

// A full pool gives back the least recently used half that no key holds, once the client has
// read the keys typed through them, and binds the new character (with the announced ones that
// still wait) to the keycodes freed, in the same change.
TEST_F(SpareKeycodesTest, ExhaustionGivesBackTheLeastRecentlyUsedHalf) {
  struct Case {
    const char* name;
    std::string announced;  // bound before typing
    std::string typed;      // characters typed in turn; '+c' presses c and holds it
    std::string last;       // the keycode of the last character
    std::string map;        // the server's map after it
    int awaited;            // the character whose last use was awaited (its index in typed), or -1
    int changes;            // requests that changed the map
  };
  const Case cases[] = {
      {"oldest half", "", "abcde", "200", "200=e 202=c 203=d ", 1, 5},
      {"reuse makes a key recent", "", "abcdae", "201", "200=a 201=e 203=d ", 2, 5},
      {"held keys are not given back", "", "+a+bcde", "202", "200=a 201=b 202=e 203=d ", 4, 5},
      {"one unheld key", "", "+a+b+cde", "203", "200=a 201=b 202=c 203=e ", 6, 5},
      {"every key held", "", "+a+b+c+de", "none", "200=a 201=b 202=c 203=d ", -1, 4},
      // f takes the keycode that e left free; g makes room again.
      {"again and again", "", "abcdefgh", "203", "200=e 201=f 202=g 203=h ", 3, 8},
      // Two characters a keycode: the keycode counts as used when either was.
      {"two per keycode", "12345678", "123456789", "200", "200=9 202=56 203=78 ", 3, 2},
      {"a pair's older half", "12345678", "234567819", "201", "200=12 201=9 203=78 ", 4, 2},
      // Rebinding within a burst: the characters still waiting go with the one that needs room.
      {"waiting ones come along", "1234567890", "1234567890", "200+Shift", "200=90 202=56 203=78 ",
       3, 2},
  };
  for (const Case& c : cases) {
    FakeHost h;
    SpareKeycodes p(h);
    p.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, {200, 201, 202, 203});
    for (char ch : c.announced) p.Announce(Ks(ch));
    p.BindWanted();
    std::set<Keycode> down;
    const SpareKeycodes::Held held_by = [&](Keycode kc) { return down.count(kc) > 0; };
    std::vector<SpareKeycodes::TimePoint> used;
    std::string last;
    for (size_t i = 0; i < c.typed.size(); ++i) {
      const bool hold = c.typed[i] == '+';
      if (hold) ++i;
      h.now += milliseconds(10);
      const auto slot = p.KeycodeFor(Ks(c.typed[i]), held_by);
      last = slot ? std::to_string(slot->kc) + (slot->shift ? "+Shift" : "") : "none";
      if (slot && hold) down.insert(slot->kc);
      if (slot && !hold) p.Used(slot->kc);
      used.push_back(h.now);
    }
    EXPECT_EQ(last, c.last) << c.name;
    EXPECT_EQ(h.Map(), c.map) << c.name;
    EXPECT_EQ(h.changes, c.changes) << c.name;
    if (c.awaited < 0) {
      EXPECT_TRUE(h.awaited.empty()) << c.name;
    } else {
      ASSERT_FALSE(h.awaited.empty()) << c.name;
      // The typed string's index counts the '+' marks too; the uses are by character.
      size_t chars = 0;
      for (int i = 0; i <= c.awaited; ++i) chars += c.typed[i] != '+';
      EXPECT_EQ(h.awaited.back(), used[chars - 1]) << c.name;
    }
  }
}

// A pause before typing only where a client may still hold an older binding of the keycode.
TEST_F(SpareKeycodesTest, SettlesOnlyWhereAClientMayHoldAnOldBinding) {
  struct Case {
    const char* name;
    int gap_ms;  // between giving the keycodes back and binding them again; -1: never bound
    int settles;
  };
  const Case cases[] = {
      {"fresh keycodes", -1, 0},
      {"given back just now", 0, 1},
      {"given back a moment ago", 49, 1},
      {"given back long enough ago", 50, 0},
  };
  for (const Case& c : cases) {
    FakeHost h;
    SpareKeycodes p(h);
    p.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, {200, 201});
    if (c.gap_ms >= 0) {
      p.KeycodeFor(Ks('x'), [](Keycode) { return false; });
      p.GiveBack(true, [](Keycode) { return false; });
      EXPECT_EQ(h.settles, 0) << c.name << ": taking symbols off needs no pause";
      h.now += milliseconds(c.gap_ms);
    }
    for (char ch : std::string("abc")) p.Announce(Ks(ch));
    p.BindWanted();
    EXPECT_EQ(h.Map(), "200=ab 201=c ") << c.name;
    EXPECT_EQ(h.settles, c.settles) << c.name;
  }
  // A keycode that changes from one character to another always waits.
  Start({200});
  Type('x');
  EXPECT_EQ(host.settles, 0);
  Type('y');
  EXPECT_EQ(host.Map(), "200=y ");
  EXPECT_EQ(host.settles, 1);
}

// Someone else holds Shift: a character that its keycode types without Shift gets a keycode
// that types it at both levels.
TEST_F(SpareKeycodesTest, BothLevelsWhenAskedFor) {
  Start({200, 201, 202});
  for (char c : std::string("eE")) pool.Announce(Ks(c));
  pool.BindWanted();
  const auto slot = pool.KeycodeFor(Ks('e'), held_fn, true);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->kc, 201);
  EXPECT_TRUE(slot->both_levels);
  EXPECT_EQ(host.Map(), "200=eE 201=e ");
  // Both are found; the one that types it at both levels first.
  EXPECT_EQ(pool.Find(Ks('e'))->kc, 201);
  EXPECT_EQ(pool.Find(Ks('E'))->kc, 200);
}

TEST_F(SpareKeycodesTest, KeycodesGivenBackWithoutANewCharacterLoseTheOldOne) {
  Start({200, 201, 202, 203});
  for (char c : std::string("abcd")) Type(c);
  EXPECT_EQ(Type('e'), "200");
  // b's keycode was given back and took no character: the server no longer types b there.
  EXPECT_EQ(host.Map(), "200=e 202=c 203=d ");
  const int before = host.changes;
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(host.Map(), "");
  EXPECT_EQ(host.changes, before + 1) << "three keycodes given back in one change";
  EXPECT_FALSE(pool.AnyBound());
}

TEST_F(SpareKeycodesTest, GivenBackOnceTheClientHasReadTheKeys) {
  Start({200, 201});
  Type('x');
  const auto x_used = host.now;
  Type('y');
  const auto y_used = host.now;
  pool.GiveBack(false, held_fn);  // the client has read nothing yet
  EXPECT_EQ(host.Map(), "200=x 201=y ");
  EXPECT_EQ(pool.NextReadBy(host.now), x_used + kCatchUpBound);
  pool.CaughtUp(x_used + milliseconds(1));  // its answer to a ping sent after x
  EXPECT_EQ(pool.NextReadBy(host.now), y_used + kCatchUpBound);
  pool.GiveBack(false, held_fn);
  EXPECT_EQ(host.Map(), "201=y ");
  // Without an answer, the bound counts: a client that answers no pings gets a short one.
  pool.SetCatchUpBound(kNoPingCatchUp);
  host.now = y_used + kNoPingCatchUp;
  pool.GiveBack(false, held_fn);
  EXPECT_EQ(host.Map(), "");
  EXPECT_EQ(pool.NextReadBy(host.now), std::nullopt);
}

TEST_F(SpareKeycodesTest, AHeldKeyIsNeverGivenBack) {
  Start({200, 201});
  Type('x');
  held.insert(static_cast<Keycode>(std::stoi(Type('y'))));
  pool.Announce(Ks('z'));
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(host.Map(), "201=y ");
  EXPECT_TRUE(pool.wanted().empty());
  EXPECT_EQ(pool.LastUse(), host.now);
  held.clear();
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(host.Map(), "");
}

TEST_F(SpareKeycodesTest, RefreshKeepsWhatStillCarriesOurBinding) {
  Start({200, 201, 202});
  Type('x');
  Type('y');
  // Another client bound 201 and freed 205; 202 (free) is still empty.
  pool.Refresh(
      [&](Keycode kc) { return kc == 201 ? SpareKeycodes::Keysym{0x61} : host.map[kc].lower; },
      {202, 205});
  EXPECT_TRUE(pool.Carries(200));
  EXPECT_FALSE(pool.IsSpare(201));
  EXPECT_TRUE(pool.IsSpare(202));
  EXPECT_TRUE(pool.IsSpare(205));
  EXPECT_TRUE(pool.Find(Ks('x')));
  EXPECT_FALSE(pool.Find(Ks('y')));
  // The next character goes to the first free keycode in the pool's order.
  EXPECT_EQ(Type('z'), "202");
  EXPECT_EQ(Type('w'), "205");
}

}  // namespace
}  // namespace quillomat::x11
