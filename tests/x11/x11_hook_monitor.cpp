// Runs the desktop monitor with a published index and prints every message it posts, one a
// line: "user+N WPARAM LPARAM". Commands on standard input change the published flags:
//   keys I,J,...    the hot-key flags in use (nothing else)
//   playing 0|1     the playing flag
//   trigwords 0|1   the Trigwords-present flag
//   second 0|1      the second-window flag
//   capture M S[,T] O   publishes the capture options O (a comma list of keys, mouse,
//                   screen, time, sizes, doublealt; "-" for none), the catalogue entries S
//                   (and T, the second stop key) as stop keys and macro number M, then
//                   raises the capture flag
//   capture off     lowers the capture flag
//   unavailable     prints "unavailable I J ..." (the hot keys that could not be grabbed)
//   playingflag     prints "playing N", the monitor's copy of the playing flag
//   sync N          a fence: waits until the monitor's thread is idle in its wait for events
//                   (it has acted on every command before and handled every X event that had
//                   reached it), then prints "synced N" after every message it posted
//   quit            unhooks, prints "stopped" and exits
// It prints "ready" once the monitor runs.
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "activation/hook_library.h"
#include "platform/posix/posix_event_loop.h"
#include "platform/x11/x11_hook_library.h"
#include "store/hotkey_catalogue.h"
#include "store/shared_index.h"

using namespace quillomat;

namespace {

std::mutex out_mutex;

void Say(const std::string& line) {
  std::lock_guard lock(out_mutex);
  std::cout << line << std::endl;
}

// The ids of this process's threads.
std::set<int> Threads() {
  std::set<int> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ids.insert(std::atoi(entry->d_name));
    }
    closedir(dir);
  }
  return ids;
}

// The monitor's thread is idle when it sleeps in its poll of two descriptors (the X
// connection and its wake pipe) without a time limit: it polls only once it has acted on the
// last wake and its X queue is empty, and a wake or an event that comes in makes it runnable at
// once. Xlib's own waits for replies poll one descriptor. (System call numbers of x86-64; elsewhere
// the fence times out and says so.)
bool Idle(int tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat(task + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t paren = line.rfind(')');
  if (paren == std::string::npos || line.compare(paren, 3, ") S") != 0) return false;
  std::ifstream syscall(task + "/syscall");
  long number = -1;
  std::string fds, nfds, timeout;
  syscall >> number >> fds >> nfds >> timeout;
  return (number == 7 /* poll */ && nfds == "0x2" && timeout == "0xffffffff") ||
         (number == 271 /* ppoll */ && nfds == "0x2" && timeout == "0x0");
}

constexpr uint32_t kSynced = 0xffffffff;

}  // namespace

int main() {
  posix::PosixEventLoop loop;
  loop.SetMessageHandler([](const platform::PostedMessage& m) {
    if (m.message == kSynced) return Say("synced " + std::to_string(m.lparam));
    Say("user+" + std::to_string(m.message - activation::kWmUser) + " " + std::to_string(m.wparam) +
        " " + std::to_string(m.lparam));
  });
  auto block = std::make_unique<store::SharedIndex>();
  x11::X11HookLibrary library(loop);
  library.QlxUpInit(*block);
  const std::set<int> before = Threads();
  if (library.QlxHookKeyboard() == 0 || library.QlxHookMouse() == 0 || library.QlxHookCBT() == 0) {
    Say("no monitor");
    return 1;
  }
  int monitor_thread = 0;
  for (const int tid : Threads()) {
    if (!before.contains(tid)) monitor_thread = tid;
  }
  Say("ready");

  std::atomic<bool> quit{false};
  std::thread commands([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream words(line);
      std::string command, value;
      words >> command >> value;
      if (command == "keys") {
        std::fill(std::begin(block->hot_key_in_use), std::end(block->hot_key_in_use), 0);
        std::istringstream list(value);
        for (std::string item; std::getline(list, item, ',');) {
          block->hot_key_in_use[std::stoi(item)] = 1;
        }
        library.QlxUpKeys(*block);
      } else if (command == "playing") {
        block->playing = static_cast<uint8_t>(std::stoi(value));
        library.QlxUpInUse(*block);
      } else if (command == "trigwords") {
        block->trigwords_present = static_cast<uint8_t>(std::stoi(value));
        library.QlxUpShort(*block);
      } else if (command == "second") {
        block->second_window_flag = static_cast<uint8_t>(std::stoi(value));
        library.QlxUpWindow2(*block);
      } else if (command == "capture" && value == "off") {
        block->capture_on = 0;
        library.QlxUpCaptureOn(*block);
      } else if (command == "capture") {
        std::string stops, options;
        words >> stops >> options;
        block->capture_macro.Set(static_cast<uint16_t>(std::stoi(value)));
        auto has = [&options](const char* name) {
          return ("," + options + ",").find("," + std::string(name) + ",") != std::string::npos;
        };
        block->capture_keys = has("keys");
        block->capture_mouse = has("mouse");
        block->capture_relative_to_screen = has("screen");
        block->capture_time = has("time");
        block->capture_window_sizes = block->capture_window_sizes_copy = has("sizes");
        block->capture_double_alt = has("doublealt");
        std::istringstream list(stops);
        std::string first, second;
        std::getline(list, first, ',');
        std::getline(list, second, ',');
        const store::DecipheredKey stop = store::DecipherKey(std::stoi(first));
        block->stop_mouse_button.Set(stop.mouse_button);
        block->stop_key_code.Set(stop.key_code);
        block->stop_ctrl = stop.ctrl;
        block->stop_alt = stop.alt;
        block->stop_shift = stop.shift;
        block->stop_win = stop.win;
        block->second_stop_present = second.empty() ? 0 : 1;
        if (!second.empty()) {
          const store::DecipheredKey key = store::DecipherKey(std::stoi(second));
          block->second_stop_mouse_button.Set(key.mouse_button);
          block->second_stop_key_code.Set(key.key_code);
          block->second_stop_ctrl = key.ctrl;
          block->second_stop_alt = key.alt;
          block->second_stop_shift = key.shift;
          block->second_stop_win = key.win;
        }
        block->capture_started = 1;
        library.QlxUpCapture(*block);
        block->capture_on = 1;
        library.QlxUpCaptureOn(*block);
      } else if (command == "unavailable") {
        std::string text = "unavailable";
        for (const int index : library.UnavailableHotKeys()) text += " " + std::to_string(index);
        Say(text);
      } else if (command == "playingflag") {
        Say(std::string("playing ") + (library.Playing() ? "1" : "0"));
      } else if (command == "sync") {
        // The message goes through the loop, behind what the monitor posted before.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Idle(monitor_thread) && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (Idle(monitor_thread)) {
          loop.Post({kSynced, 0, std::stoll(value)});
        } else {
          Say("sync timed out");
        }
      } else if (command == "quit") {
        break;
      }
    }
    quit = true;
  });
  while (!quit) loop.PumpOnce(50);
  commands.join();
  loop.PumpOnce(0);
  const bool unhooked = library.QlxUnHook(x11::X11HookLibrary::kKeyboardHandle);
  Say(unhooked && !library.Running() ? "stopped" : "still running");
  return 0;
}
