/*
 * Watches the children of its object and pays one reward when all of them have died. start() takes
 * the list, and frame() marks new deaths and counts them until the count reaches `members`.
 */
#include "game/player/flock_bonus.h"

#include "game/player/pickup_drop.h"
#include "game/state/score_chain.h"
#include "game/ui/world_label.h"

static constexpr float kLabelLife = 1.6f;  // seconds before the label is removed

static bool diedShowing(const rs::Object& member) {
  const rs::Object* effect = member.child(0);
  return effect && effect->isOn();
}

void flock_bonus::start() {
  // The list is fixed here, so children added later do not count.
  for (int i = 0; i < object().childCount(); ++i) members_.emplace_back(object().child(i)->ref(), false);
  members = static_cast<int>(members_.size());
}

void flock_bonus::frame() {
  if (paid || members_.empty()) return;
  rs::vec3 lastFall{0.0f};
  bool fellNow = false;
  for (auto& [ref, died] : members_) {
    rs::Object* m = ref.get();
    // The `died` mark keeps a member from counting twice. One that is gone before its effect was
    // seen is skipped, so `fallen` can no longer reach `members`.
    if (died || !m || !diedShowing(*m)) continue;
    died = true;
    ++fallen;
    // If several fall in one frame, the last in child order gives the place.
    lastFall = m->position();
    fellNow = true;
  }
  if (!fellNow || fallen < members) return;
  // Set before the payout, so the early return above stops every later frame.
  paid = true;
  score_chain::AddUnchained(bonus);
  if (auto* drop = object().get<pickup_drop>()) drop->dropAt(lastFall);
  if (rs::Object* l = label ? rs::spawn(label, lastFall, rs::kIdentity) : nullptr) {
    if (auto* w = l->get<world_label>()) w->text = "FLOCK +" + rs::intText(bonus);
    rs::destroy(l, kLabelLife);
  }
}

static const rs::Field kFields[] = {
    rs::inRange(RS_FIELD(flock_bonus, bonus, rs::Scene), 0, 1000000),
    RS_FIELD(flock_bonus, label, rs::Scene),
    RS_FIELD(flock_bonus, members, rs::Private),
    RS_FIELD(flock_bonus, fallen, rs::Private),
    RS_FIELD(flock_bonus, paid, rs::Private),
};
RS_REGISTER(flock_bonus, rs::Role, kFields, rs::kNoMethods)
