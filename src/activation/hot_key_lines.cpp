/*
 * Builds the hot-key list that the choosing dialogs show by counting how many macros use each
 * catalogue index, and lets a dialog's hot-key field hold the second window while it has the
 * focus.
 */
#include "activation/hot_key_lines.h"

#include "store/hotkey_catalogue.h"

namespace quillomat::activation {

std::vector<HotKeyLine> HotKeyLines(const store::SharedIndex& index) {
  std::vector<int> uses(store::kCatalogueSize, 0);
  for (int n = 1; n <= index.Count(); ++n) {
    // Macros are numbered from 1 to Count(). An activation at or past the catalogue size belongs
    // to a timed or Trigword macro and counts for no hot key.
    const int activation = index.Activation(n);
    if (activation < store::kCatalogueSize) ++uses[activation];
  }
  std::vector<HotKeyLine> lines;
  lines.reserve(store::kCatalogueSize);
  for (int i = 0; i < store::kCatalogueSize; ++i) {
    // With no users a line reads "Not in Use", with one user "1 macro in use", and with three
    // users "3 macros in use".
    std::string use = uses[i] == 0   ? "Not in Use"
                      : uses[i] == 1 ? "1 macro in use"
                                     : std::to_string(uses[i]) + " macros in use";
    lines.push_back({store::HotKeyName(i), std::move(use)});
  }
  return lines;
}

std::vector<bool> HotKeysHeldBy(const store::SharedIndex& index,
                                const std::vector<uint16_t>& scopes) {
  std::vector<bool> held(store::kCatalogueSize, false);
  for (int n = 1; n <= index.Count(); ++n) {
    const int activation = index.Activation(n);
    if (activation >= store::kCatalogueSize) continue;
    for (uint16_t scope : scopes) {
      if (index.Scope(n) == scope) held[activation] = true;
    }
  }
  return held;
}

void HotKeyField::Focused(std::function<void(int index)> show) {
  held_ = true;
  // Indices outside the catalogue, and an empty show, are dropped.
  second_window_.Hold([show = std::move(show)](int index) {
    if (show && index >= 0 && index < store::kCatalogueSize) show(index);
  });
}

void HotKeyField::Left() {
  if (!held_) return;
  held_ = false;
  if (second_window_.held()) second_window_.Release();
}

}  // namespace quillomat::activation
