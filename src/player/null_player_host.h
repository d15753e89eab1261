#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "player/player_host.h"

namespace quillomat::player {

// A host with no window of its own, for playing outside the main window (the command line's
// dry run, the bench, the fuzz target): no tray, never minimised, a macro file swap does
// nothing, and the pause box names the given macro.
class NullPlayerHost : public PlayerHost {
 public:
  NullPlayerHost(std::string nickname, uint16_t activation)
      : nickname_(std::move(nickname)), activation_(activation) {}

  void SwapMacroFile(const std::string&) override {}
  bool UseTray() override { return false; }
  void ShowApplicationWindow(bool) override {}
  void ShowMainWindow(bool) override {}
  bool IsMinimised() override { return false; }
  void RestoreProgram() override {}
  void MinimiseProgram() override {}
  std::string PlayingNickname() override { return nickname_; }
  uint16_t PlayingActivation() override { return activation_; }

 private:
  std::string nickname_;
  uint16_t activation_;
};

}  // namespace quillomat::player
