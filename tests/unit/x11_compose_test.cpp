// Dead keys and the Compose key in a capture, from a small Compose table.
#include "platform/x11/x11_compose.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace quillomat::x11 {
namespace {

using Result = X11Compose::Result;

constexpr char kTable[] = R"(
<dead_circumflex> <e> : "ê" ecircumflex
<dead_circumflex> <space> : "^" asciicircum
<Multi_key> <o> <c> : "©" copyright
<Multi_key> <f> <f> : "ff"
)";

TEST(X11Compose, CombinesAsTheInputMethodsDo) {
  struct Step {
    unsigned long keysym;
    Result result;
    unsigned long out;
  };
  const Step steps[] = {
      {XK_a, Result::kPass, XK_a},
      {XK_dead_circumflex, Result::kComposing, 0},
      {XK_e, Result::kComposed, XK_ecircumflex},
      {XK_e, Result::kPass, XK_e},  // a sequence ends with its last key
      {XK_dead_circumflex, Result::kComposing, 0},
      {XK_space, Result::kComposed, XK_asciicircum},
      {XK_Multi_key, Result::kComposing, 0},
      {XK_o, Result::kComposing, 0},
      {XK_c, Result::kComposed, XK_copyright},
      {XK_dead_circumflex, Result::kComposing, 0},
      {XK_x, Result::kCancelled, 0},  // no sequence: both keys type nothing
      {XK_x, Result::kPass, XK_x},
      {XK_Multi_key, Result::kComposing, 0},
      {XK_f, Result::kComposing, 0},
      {XK_f, Result::kCancelled, 0},  // a string of two characters is no one key
  };
  X11Compose compose(kTable);
  for (const Step& step : steps) {
    const X11Compose::Fed fed = compose.Feed(step.keysym);
    EXPECT_EQ(fed.result, step.result) << std::hex << step.keysym;
    EXPECT_EQ(fed.keysym, step.out) << std::hex << step.keysym;
  }
}

TEST(X11Compose, ResetForgetsASequenceBegun) {
  X11Compose compose(kTable);
  EXPECT_EQ(compose.Feed(XK_dead_circumflex).result, Result::kComposing);
  compose.Reset();
  EXPECT_EQ(compose.Feed(XK_e).keysym, static_cast<unsigned long>(XK_e));
}

TEST(X11Compose, WithoutATableEveryKeyPasses) {
  X11Compose compose("this is no Compose file <");
  EXPECT_EQ(compose.Feed(XK_dead_circumflex).result, Result::kPass);
}

}  // namespace
}  // namespace quillomat::x11
