#pragma once

#include "platform/clipboard.h"
#include "platform/event_loop.h"
#include "platform/input.h"
#include "platform/keyboard_remap.h"
#include "platform/locale.h"
#include "platform/message_boxes.h"
#include "platform/named_objects.h"
#include "platform/processes.h"
#include "platform/record_lock.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/windows.h"

namespace quillomat::platform {

// Every operating-system service the core uses, as one bundle handed down from the entry.
struct Platform {
  EventLoop& event_loop;
  MessageBoxes& message_boxes;
  Input& input;
  Windows& windows;
  Processes& processes;
  Shell& shell;
  Sound& sound;
  Clipboard& clipboard;
  NamedObjects& named_objects;
  SingleInstance& single_instance;
  Locale& locale;
  // The keyboard map's remapping of typed characters; none where the desktop offers it not.
  KeyboardRemap* keyboard_remap = nullptr;
  // The locks that make taking a shared macro file's lock one step for every user; absent
  // where no macro file is shared (the command-line tool, the dry run).
  RecordLocks* record_locks = nullptr;
};

}  // namespace quillomat::platform
