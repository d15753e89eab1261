#include "platform/x11/x11_errors.h"

// Xlib's None and Bool macros clash with names in GoogleTest.
#undef None
#undef Bool
#include <gtest/gtest.h>

#include <vector>

namespace quillomat::x11 {
namespace {

// The handler tells connections apart by their address alone, so two stand-ins that no server
// ever sees are enough; Failed() (which waits for the server) is not called.
TEST(X11ErrorTrapTest, AnErrorGoesToTheInnermostTrapOfItsOwnConnection) {
  int first = 0, second = 0;
  Display* const a = reinterpret_cast<Display*>(&first);
  Display* const b = reinterpret_cast<Display*>(&second);
  InstallErrorTrap(a);
  InstallErrorTrap(b);
  const XErrorHandler handler = XSetErrorHandler(nullptr);
  XSetErrorHandler(handler);

  XErrorEvent error{};
  error.error_code = BadAccess;
  {
    ErrorTrap outer(a);
    {
      ErrorTrap inner(b);
      error.serial = 7;
      EXPECT_EQ(handler(a, &error), 0);
      error.serial = 8;
      EXPECT_EQ(handler(b, &error), 0);
      EXPECT_EQ(inner.failed_serials(), std::vector<unsigned long>{8});
    }
    EXPECT_EQ(outer.failed_serials(), std::vector<unsigned long>{7});
  }
  // Outside every trap an error of one of ours is still answered quietly.
  EXPECT_EQ(handler(a, &error), 0);
  RemoveErrorTrap(a);
  RemoveErrorTrap(b);
}

}  // namespace
}  // namespace quillomat::x11
