// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/state/difficulty.h"
#include "game/state/score_chain.h"

void register_state_classes(rs::Registry& r) {
  r.add(difficulty_rules::staticInfo());
  r.add(score_chain::staticInfo());
}
