#pragma once

// The hot-key list that the dialogs choosing a hot key show, and their hot-key field, which
// takes a hot key pressed anywhere through the hook library's second window.

#include <functional>
#include <string>
#include <vector>

#include "activation/second_window.h"
#include "store/shared_index.h"

namespace quillomat::activation {

// One line of the hot-key list: the name drawn at the left, the use from three fifths of the
// list's width. Text() is the line as one string: name + "  (" + use + ")".
struct HotKeyLine {
  std::string name;
  std::string use;  // "N macros in use", "1 macro in use" or "Not in Use"

  std::string Text() const { return name + "  (" + use + ")"; }
  bool operator==(const HotKeyLine&) const = default;
};

// The 720 catalogue hot keys in catalogue order, with the number of macros using each (timed
// and Trigword macros use none).
std::vector<HotKeyLine> HotKeyLines(const store::SharedIndex& index);

// The hot keys that macros of the given scopes already hold, by catalogue index.
std::vector<bool> HotKeysHeldBy(const store::SharedIndex& index,
                                const std::vector<uint16_t>& scopes);

// A dialog's hot-key field: while it has the focus, hot keys pressed anywhere are reported to
// show(index) instead of being played. Leaving the field, or its end, gives them back.
class HotKeyField {
 public:
  explicit HotKeyField(SecondWindow& second_window) : second_window_(second_window) {}
  ~HotKeyField() { Left(); }
  HotKeyField(const HotKeyField&) = delete;
  HotKeyField& operator=(const HotKeyField&) = delete;

  void Focused(std::function<void(int index)> show);
  void Left();

 private:
  SecondWindow& second_window_;
  bool held_ = false;
};

}  // namespace quillomat::activation
