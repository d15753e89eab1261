// The spare keycodes lent to characters, without a display: a fake server map and clock.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/x11/spare_keycodes.h"

namespace quillomat::x11 {
namespace {

using std::chrono::milliseconds;
using Keycode = SpareKeycodes::Keycode;

// The server's map of the spare keycodes, a clock that moves when told, and the waits for the
// focused client.
class FakeHost : public SpareKeycodes::Host {
 public:
  void Bind(Keycode kc, const SpareKeycodes::Binding& b) override {
    map[kc] = b;
    ++changes;
  }
  void Unbind(Keycode kc) override {
    map.erase(kc);
    ++changes;
  }
  void Settle() override { ++settles; }
  void AwaitCatchUp(SpareKeycodes::TimePoint t) override { awaited.push_back(t); }
  SpareKeycodes::TimePoint Now() override { return now; }

  std::map<Keycode, SpareKeycodes::Binding> map;
  int changes = 0, settles = 0;
  std::vector<SpareKeycodes::TimePoint> awaited;
  SpareKeycodes::TimePoint now = SpareKeycodes::TimePoint{} + std::chrono::hours(1);
};

class SpareKeycodesTest : public ::testing::Test {
 protected:
  // A pool of the given free keycodes.
  void Start(std::vector<Keycode> free) {
    pool.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, free);
  }
  static SpareKeycodes::Binding B(char c) { return SpareKeycodes::BindingFor(Ks(c)); }
  static SpareKeycodes::Keysym Ks(char c) { return 0x01000000u + static_cast<unsigned char>(c); }
  // Types a character through the pool, 10 ms after the last one.
  Keycode Type(char c) {
    host.now += milliseconds(10);
    const Keycode kc = pool.KeycodeFor(B(c), held_fn);
    if (kc) pool.Used(kc);
    return kc;
  }
  // The characters that the server's map carries, by keycode.
  std::string ServerMap() const {
    std::string s;
    for (const auto& [kc, b] : host.map) {
      s += std::to_string(kc) + "=" + static_cast<char>(b.lower - 0x01000000u) + " ";
    }
    return s;
  }

  FakeHost host;
  SpareKeycodes pool{host};
  std::set<Keycode> held;
  SpareKeycodes::Held held_fn = [this](Keycode kc) { return held.count(kc) > 0; };
};

TEST_F(SpareKeycodesTest, BindsOnceAndReusesTheBinding) {
  Start({200, 201, 202});
  EXPECT_EQ(Type('x'), 200);
  EXPECT_EQ(host.settles, 1);
  EXPECT_EQ(Type('x'), 200);
  EXPECT_EQ(Type('y'), 201);
  EXPECT_EQ(host.settles, 2);
  EXPECT_EQ(ServerMap(), "200=x 201=y ");
  // Both levels type the character: a held Shift changes nothing.
  EXPECT_EQ(host.map[200].upper, Ks('x'));
  EXPECT_TRUE(host.awaited.empty());
}

TEST_F(SpareKeycodesTest, AnnouncedCharactersAreBoundTogether) {
  Start({200, 201, 202});
  EXPECT_EQ(Type('x'), 200);
  for (char c : std::string("yzyx")) pool.Announce(B(c));  // x is bound, y comes once
  EXPECT_EQ(pool.wanted().size(), 2u);
  pool.BindWanted();
  EXPECT_EQ(host.settles, 2);
  EXPECT_EQ(ServerMap(), "200=x 201=y 202=z ");
  EXPECT_EQ(Type('z'), 202);
  EXPECT_EQ(host.settles, 2);
}

TEST_F(SpareKeycodesTest, NoSpareKeycodesTypeNothing) {
  Start({});
  EXPECT_EQ(Type('x'), 0);
  EXPECT_EQ(host.changes, 0);
}

// A full pool gives back the least recently used half that no key holds, once the client has
// read the keys typed through them, and binds the new character to the first keycode freed.
TEST_F(SpareKeycodesTest, ExhaustionGivesBackTheLeastRecentlyUsedHalf) {
  struct Case {
    const char* name;
    std::string typed;  // characters typed in turn; '+c' presses c and holds it
    Keycode last;       // the keycode of the last character
    std::string map;    // the server's map after it
    int awaited;        // the character whose last use was awaited (its index in typed), or -1
  };
  const Case cases[] = {
      {"oldest half", "abcde", 200, "200=e 202=c 203=d ", 1},
      {"reuse makes a key recent", "abcdae", 201, "200=a 201=e 203=d ", 2},
      {"held keys are not given back", "+a+bcde", 202, "200=a 201=b 202=e 203=d ", 4},
      {"one unheld key", "+a+b+cde", 203, "200=a 201=b 202=c 203=e ", 6},
      {"every key held", "+a+b+c+de", 0, "200=a 201=b 202=c 203=d ", -1},
      // f takes the keycode that e left free; g makes room again.
      {"again and again", "abcdefgh", 203, "200=e 201=f 202=g 203=h ", 3},
  };
  for (const Case& c : cases) {
    FakeHost h;
    SpareKeycodes p(h);
    p.Refresh([](Keycode) { return SpareKeycodes::Keysym{0}; }, {200, 201, 202, 203});
    std::set<Keycode> down;
    const SpareKeycodes::Held held_by = [&](Keycode kc) { return down.count(kc) > 0; };
    std::vector<SpareKeycodes::TimePoint> used;
    Keycode kc = 0;
    for (size_t i = 0; i < c.typed.size(); ++i) {
      const bool hold = c.typed[i] == '+';
      if (hold) ++i;
      h.now += milliseconds(10);
      kc = p.KeycodeFor(B(c.typed[i]), held_by);
      if (kc && hold) down.insert(kc);
      if (kc && !hold) p.Used(kc);
      used.push_back(h.now);
    }
    EXPECT_EQ(kc, c.last) << c.name;
    std::string map;
    for (const auto& [k, b] : h.map) {
      map += std::to_string(k) + "=" + static_cast<char>(b.lower - 0x01000000u) + " ";
    }
    EXPECT_EQ(map, c.map) << c.name;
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

TEST_F(SpareKeycodesTest, KeycodesGivenBackWithoutANewCharacterLoseTheOldOne) {
  Start({200, 201, 202, 203});
  for (char c : std::string("abcd")) Type(c);
  EXPECT_EQ(Type('e'), 200);
  // b's keycode was given back and took no character: the server no longer types b there.
  EXPECT_EQ(ServerMap(), "200=e 202=c 203=d ");
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(ServerMap(), "");
  EXPECT_FALSE(pool.AnyBound());
}

TEST_F(SpareKeycodesTest, GivenBackOnceTheClientHasReadTheKeys) {
  Start({200, 201});
  Type('x');
  const auto x_used = host.now;
  Type('y');
  const auto y_used = host.now;
  pool.GiveBack(false, held_fn);  // the client has read nothing yet
  EXPECT_EQ(ServerMap(), "200=x 201=y ");
  EXPECT_EQ(pool.NextReadBy(host.now), x_used + kCatchUpBound);
  pool.CaughtUp(x_used + milliseconds(1));  // its answer to a ping sent after x
  EXPECT_EQ(pool.NextReadBy(host.now), y_used + kCatchUpBound);
  pool.GiveBack(false, held_fn);
  EXPECT_EQ(ServerMap(), "201=y ");
  // Without an answer, the bound counts: a client that answers no pings gets a short one.
  pool.SetCatchUpBound(kNoPingCatchUp);
  host.now = y_used + kNoPingCatchUp;
  pool.GiveBack(false, held_fn);
  EXPECT_EQ(ServerMap(), "");
  EXPECT_EQ(pool.NextReadBy(host.now), std::nullopt);
}

TEST_F(SpareKeycodesTest, AHeldKeyIsNeverGivenBack) {
  Start({200, 201});
  Type('x');
  held.insert(Type('y'));
  pool.Announce(B('z'));
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(ServerMap(), "201=y ");
  EXPECT_TRUE(pool.wanted().empty());
  EXPECT_EQ(pool.LastUse(), host.now);
  held.clear();
  pool.GiveBack(true, held_fn);
  EXPECT_EQ(ServerMap(), "");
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
  EXPECT_TRUE(pool.Bound(B('x')));
  EXPECT_FALSE(pool.Bound(B('y')));
  // The next character goes to the first free keycode in the pool's order.
  EXPECT_EQ(Type('z'), 202);
  EXPECT_EQ(Type('w'), 205);
}

}  // namespace
}  // namespace quillomat::x11
