#pragma once

#include <vector>

#include "platform/keyboard_remap.h"

namespace quillomat::sim {

// Records what the program asked the keyboard to do.
class SimKeyboardRemap : public platform::KeyboardRemap {
 public:
  void RestoreLeftover() override { ++restores_; }
  void Apply(const std::vector<platform::CharacterRemap>& remaps) override {
    applied_.push_back(remaps);
  }

  // Every Apply so far, oldest first; the last is what the keyboard types now.
  const std::vector<std::vector<platform::CharacterRemap>>& applied() const { return applied_; }
  std::vector<platform::CharacterRemap> current() const {
    return applied_.empty() ? std::vector<platform::CharacterRemap>{} : applied_.back();
  }
  int restores() const { return restores_; }
  void Clear() { applied_.clear(); }

 private:
  std::vector<std::vector<platform::CharacterRemap>> applied_;
  int restores_ = 0;
};

}  // namespace quillomat::sim
