#pragma once

#include "platform/event_loop.h"
#include "platform/input.h"

namespace quillomat::activation {

// Presses and releases the hot key's combination (a catalogue index) through synthetic input,
// so that the program in front gets the key that started no macro there. Nothing outside the
// catalogue.
void RegenerateHotKey(int index, platform::Input& input, platform::EventLoop& loop);

}  // namespace quillomat::activation
