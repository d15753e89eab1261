#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace quillomat::platform {

// One remapped character: the keys that type `from` (cp1252) type `to` instead; `to` 0 makes
// them type nothing.
struct CharacterRemap {
  uint8_t from = 0;
  uint8_t to = 0;
  bool operator==(const CharacterRemap&) const = default;
};

// What stands in for a keyboard hook that remaps typed characters: the desktop's keyboard map
// itself is changed for the keys concerned, so that every program sees the new characters as
// they are typed, and synthetic input, which goes through the map, still types exactly what it
// asks for. The user's own map for those keys is kept outside the process until it is put
// back, so a run that is killed leaves it to the next start.
class KeyboardRemap {
 public:
  virtual ~KeyboardRemap() = default;
  // Puts back what a run that ended without doing so left remapped. Once at start, before the
  // first Apply, and only by the one running instance.
  virtual void RestoreLeftover() = 0;
  // From now on exactly these characters are remapped (none: the user's own map again).
  virtual void Apply(const std::vector<CharacterRemap>& remaps) = 0;
};

}  // namespace quillomat::platform
