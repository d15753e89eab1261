#include "platform/x11/spare_keycodes.h"

#include <algorithm>

namespace quillomat::x11 {

void SpareKeycodes::Refresh(const std::function<Keysym(Keycode)>& first_sym,
                            const std::vector<Keycode>& empty) {
  std::vector<Spare> kept;
  for (const Spare& s : spares_) {
    if (s.ks == 0) continue;
    if (first_sym(s.kc) == s.ks) kept.push_back(s);
  }
  spares_ = kept;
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
                     [&](const Spare& s) { return s.kc == kc && s.ks != 0; });
}

bool SpareKeycodes::Bound(const Binding& b) const {
  return std::any_of(spares_.begin(), spares_.end(), [&](const Spare& s) { return Holds(s, b); });
}

bool SpareKeycodes::AnyBound() const {
  return std::any_of(spares_.begin(), spares_.end(), [](const Spare& s) { return s.ks != 0; });
}

SpareKeycodes::TimePoint SpareKeycodes::LastUse() const {
  TimePoint last{};
  for (const Spare& s : spares_) {
    if (s.ks != 0) last = std::max(last, s.last_use);
  }
  return last;
}

void SpareKeycodes::Announce(const Binding& b) {
  if (!Bound(b) && std::find(wanted_.begin(), wanted_.end(), b) == wanted_.end()) {
    wanted_.push_back(b);
  }
}

void SpareKeycodes::Bind(Spare& s, const Binding& b) {
  host_.Bind(s.kc, b);
  s.ks = b.lower;
  s.upper = b.upper;
  s.bound_at = s.last_use = host_.Now();
  wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), b), wanted_.end());
}

void SpareKeycodes::BindWanted() {
  bool any = false;
  for (Spare& s : spares_) {
    if (wanted_.empty()) break;
    if (s.ks != 0) continue;
    Bind(s, wanted_.front());
    any = true;
  }
  if (any) host_.Settle();
}

SpareKeycodes::Keycode SpareKeycodes::KeycodeFor(const Binding& b, const Held& held) {
  for (const Spare& s : spares_) {
    if (Holds(s, b)) return s.kc;
  }
  if (spares_.empty()) return 0;
  wanted_.insert(wanted_.begin(), b);
  const bool free_left =
      std::any_of(spares_.begin(), spares_.end(), [](const Spare& s) { return s.ks == 0; });
  std::vector<Keycode> given_back;
  if (!free_left) {
    // All taken: give back the least recently used half, once the client has read the keys
    // typed through them.
    std::vector<Spare*> order;
    for (Spare& s : spares_) {
      if (!held(s.kc)) order.push_back(&s);
    }
    if (order.empty()) return 0;
    std::stable_sort(order.begin(), order.end(),
                     [](const Spare* x, const Spare* y) { return x->last_use < y->last_use; });
    order.resize(std::max<size_t>(1, order.size() / 2));
    host_.AwaitCatchUp(order.back()->last_use);
    for (Spare* s : order) {
      s->ks = 0;
      given_back.push_back(s->kc);
    }
  }
  BindWanted();
  // The keycodes given back that no character took lose their old one on the server too, so
  // that none stays bound where the pool no longer sees it.
  for (const Keycode kc : given_back) {
    if (!Carries(kc)) host_.Unbind(kc);
  }
  for (const Spare& s : spares_) {
    if (Holds(s, b)) return s.kc;
  }
  return 0;
}

void SpareKeycodes::Used(Keycode kc) {
  for (Spare& s : spares_) {
    if (s.kc == kc) s.last_use = host_.Now();
  }
}

void SpareKeycodes::GiveBack(bool all, const Held& held) {
  const TimePoint now = host_.Now();
  for (Spare& s : spares_) {
    if (s.ks == 0 || !(all || ReadBy(s, now))) continue;
    if (held(s.kc)) continue;
    host_.Unbind(s.kc);
    s.ks = 0;
  }
  wanted_.clear();
}

bool SpareKeycodes::ReadBy(const Spare& s, TimePoint now) const {
  return caught_up_ > s.last_use || now >= s.last_use + catch_up_bound_;
}

std::optional<SpareKeycodes::TimePoint> SpareKeycodes::NextReadBy(TimePoint now) const {
  std::optional<TimePoint> next;
  for (const Spare& s : spares_) {
    if (s.ks == 0 || ReadBy(s, now)) continue;
    const TimePoint t = s.last_use + catch_up_bound_;
    if (!next || t < *next) next = t;
  }
  return next;
}

}  // namespace quillomat::x11
