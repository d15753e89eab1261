#include "platform/x11/spare_keycodes.h"

#include <algorithm>

namespace quillomat::x11 {

void SpareKeycodes::Refresh(const std::function<Keysym(Keycode)>& first_sym,
                            const std::vector<Keycode>& empty) {
  std::vector<Spare> kept;
  for (const Spare& s : spares_) {
    const bool bound = s.binding.lower != 0;
    const bool still_ours = bound && first_sym(s.kc) == s.binding.lower;
    const bool still_free = !bound && std::find(empty.begin(), empty.end(), s.kc) != empty.end();
    if (still_ours || still_free) kept.push_back(s);
  }
  spares_ = std::move(kept);
  for (const Keycode kc : empty) {
    if (IsSpare(kc)) continue;
    Spare s;
    s.kc = kc;
    spares_.push_back(s);
  }
}

bool SpareKeycodes::IsSpare(Keycode kc) const {
  return std::any_of(spares_.begin(), spares_.end(), [&](const Spare& s) { return s.kc == kc; });
}

bool SpareKeycodes::Carries(Keycode kc) const {
  return std::any_of(spares_.begin(), spares_.end(),
                     [&](const Spare& s) { return s.kc == kc && s.binding.lower != 0; });
}

std::optional<SpareKeycodes::Slot> SpareKeycodes::Find(Keysym ks) const {
  std::optional<Slot> found;
  for (const Spare& s : spares_) {
    const Binding& b = s.binding;
    if (b.lower == ks && b.upper == ks) return Slot{s.kc, false, true};
    if (found) continue;
    if (b.lower == ks) found = Slot{s.kc, false, false};
    if (b.upper == ks) found = Slot{s.kc, true, false};
  }
  return found;
}

bool SpareKeycodes::AnyBound() const {
  return std::any_of(spares_.begin(), spares_.end(),
                     [](const Spare& s) { return s.binding.lower != 0; });
}

SpareKeycodes::TimePoint SpareKeycodes::LastUse() const {
  TimePoint last{};
  for (const Spare& s : spares_) {
    if (s.binding.lower != 0) last = std::max(last, s.last_use);
  }
  return last;
}

bool SpareKeycodes::Wanted(Keysym ks) const {
  return std::find(wanted_.begin(), wanted_.end(), ks) != wanted_.end();
}

void SpareKeycodes::Announce(Keysym ks) {
  if (ks == 0) return;
  if (std::find(announced_.begin(), announced_.end(), ks) == announced_.end()) {
    announced_.push_back(ks);
  }
  if (!Find(ks) && !Wanted(ks)) wanted_.push_back(ks);
}

std::vector<SpareKeycodes::Binding> SpareKeycodes::Pairs(const std::vector<Keysym>& list,
                                                         size_t max) const {
  std::vector<Binding> out;
  std::vector<bool> placed(list.size(), false);
  std::optional<size_t> lone;  // a binding with one character, waiting for a second
  for (size_t i = 0; i < list.size(); ++i) {
    if (placed[i]) continue;
    placed[i] = true;
    const Keysym ks = list[i];
    const Binding cases = host_.Cases(ks);
    if (cases.lower != cases.upper) {
      const Keysym other = ks == cases.lower ? cases.upper : cases.lower;
      const auto it = std::find(list.begin() + static_cast<long>(i) + 1, list.end(), other);
      if (it != list.end() && !placed[it - list.begin()]) {
        placed[it - list.begin()] = true;
        out.push_back(cases);
        continue;
      }
    }
    if (lone) {
      out[*lone].upper = ks;
      lone.reset();
    } else {
      lone = out.size();
      out.push_back(BindingFor(ks));
    }
  }
  if (out.size() > max) out.resize(max);
  return out;
}

void SpareKeycodes::Apply(std::vector<std::pair<Spare*, Binding>> changes) {
  const TimePoint now = host_.Now();
  bool settle = false;
  std::vector<std::pair<Keycode, Binding>> request;
  for (auto& [s, b] : changes) {
    if (s->binding == b) continue;
    // A client that reads the map out of turn may still type the keycode's old character.
    if (b.lower != 0 &&
        (s->binding.lower != 0 || (s->carried && now < s->released_at + kBindSettle))) {
      settle = true;
    }
    if (s->binding.lower != 0) {
      s->carried = true;
      s->released_at = now;
    }
    s->binding = b;
    if (b.lower != 0) s->last_use = now;
    std::erase_if(wanted_, [&](Keysym ks) { return ks == b.lower || ks == b.upper; });
    request.emplace_back(s->kc, b);
  }
  if (request.empty()) return;
  host_.Change(request);
  if (settle) host_.Settle();
}

void SpareKeycodes::BindWanted() {
  std::vector<Spare*> free;
  for (Spare& s : spares_) {
    if (s.binding.lower == 0) free.push_back(&s);
  }
  const std::vector<Binding> units = Pairs(wanted_, free.size());
  std::vector<std::pair<Spare*, Binding>> changes;
  for (size_t i = 0; i < units.size(); ++i) changes.emplace_back(free[i], units[i]);
  Apply(std::move(changes));
}

std::optional<SpareKeycodes::Slot> SpareKeycodes::KeycodeFor(Keysym ks, const Held& held,
                                                             bool both_levels) {
  const auto usable = [&]() -> std::optional<Slot> {
    const auto slot = Find(ks);
    if (slot && (!both_levels || slot->both_levels)) return slot;
    return std::nullopt;
  };
  if (const auto slot = usable()) return slot;
  if (spares_.empty() || ks == 0) return std::nullopt;
  std::vector<Spare*> room;
  for (Spare& s : spares_) {
    if (s.binding.lower == 0) room.push_back(&s);
  }
  if (room.empty()) {
    // All taken: the least recently used half that no key holds is given back, once the
    // client has read the keys typed through it.
    for (Spare& s : spares_) {
      if (!held(s.kc)) room.push_back(&s);
    }
    if (room.empty()) return std::nullopt;
    std::stable_sort(room.begin(), room.end(),
                     [](const Spare* x, const Spare* y) { return x->last_use < y->last_use; });
    room.resize(std::max<size_t>(1, room.size() / 2));
    host_.AwaitCatchUp(room.back()->last_use);
  }
  // The character first, then the characters of the text that are not bound, those announced
  // after it first (a text tends to need them next), all in the same change.
  std::vector<Keysym> next;
  const auto at = std::find(announced_.begin(), announced_.end(), ks);
  const size_t from = at == announced_.end() ? 0 : static_cast<size_t>(at - announced_.begin());
  for (size_t i = 0; i < announced_.size(); ++i) {
    const Keysym other = announced_[(from + i) % announced_.size()];
    if (other != ks && !Find(other)) next.push_back(other);
  }
  std::vector<Binding> units;
  if (both_levels) {
    units.push_back(BindingFor(ks));
    const auto rest = Pairs(next, room.size() - 1);
    units.insert(units.end(), rest.begin(), rest.end());
  } else {
    next.insert(next.begin(), ks);
    units = Pairs(next, room.size());
  }
  std::vector<std::pair<Spare*, Binding>> changes;
  for (size_t i = 0; i < room.size(); ++i) {
    // A keycode given back that no character takes loses its old one on the server too.
    changes.emplace_back(room[i], i < units.size() ? units[i] : Binding{});
  }
  Apply(std::move(changes));
  return usable();
}

void SpareKeycodes::Used(Keycode kc) {
  for (Spare& s : spares_) {
    if (s.kc == kc) s.last_use = host_.Now();
  }
}

void SpareKeycodes::GiveBack(bool all, const Held& held) {
  const TimePoint now = host_.Now();
  std::vector<std::pair<Spare*, Binding>> changes;
  for (Spare& s : spares_) {
    if (s.binding.lower == 0 || !(all || ReadBy(s, now)) || held(s.kc)) continue;
    changes.emplace_back(&s, Binding{});
  }
  Apply(std::move(changes));
  wanted_.clear();
  announced_.clear();
}

bool SpareKeycodes::ReadBy(const Spare& s, TimePoint now) const {
  return caught_up_ > s.last_use || now >= s.last_use + catch_up_bound_;
}

std::optional<SpareKeycodes::TimePoint> SpareKeycodes::NextReadBy(TimePoint now) const {
  std::optional<TimePoint> next;
  for (const Spare& s : spares_) {
    if (s.binding.lower == 0 || ReadBy(s, now)) continue;
    const TimePoint t = s.last_use + catch_up_bound_;
    if (!next || t < *next) next = t;
  }
  return next;
}

}  // namespace quillomat::x11
