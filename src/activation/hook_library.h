#pragma once

#include "platform/hook_library.h"

// Activation handles the hook library's messages; it names them without the prefix.
namespace quillomat::activation {

using platform::HookHandle;
using platform::HookLibrary;
using platform::kAbortPlayback;
using platform::kCapsLockState;
using platform::kCapturedChar;
using platform::kCaptureEnded;
using platform::kDebugChar;
using platform::kEndOfPlaybackKey;
using platform::kHotKeyCapsLockBit;
using platform::kHotKeyDirectMacroBit;
using platform::kHotKeyForDialog;
using platform::kHotKeyPressed;
using platform::kHotKeyUnavailable;
using platform::kTypedChar;
using platform::kWindowActivated;
using platform::kWmUser;

}  // namespace quillomat::activation
