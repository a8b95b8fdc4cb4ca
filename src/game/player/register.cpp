// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/player/CircleBar.h"
#include "game/player/damage_taken.h"
#include "game/player/flock_bonus.h"
#include "game/player/hit_feedback.h"
#include "game/player/hit_record.h"
#include "game/player/pickup.h"
#include "game/player/pickup_drop.h"
#include "game/player/player_heli.h"
#include "game/player/player_shield.h"
#include "game/player/player_weapon.h"
#include "game/player/shot.h"
#include "game/player/view_range.h"
#include "game/player/shot_tally.h"
#include "game/player/smart_bomb.h"

// Hands `r` the static info of the fourteen behaviour classes included above, one add call for
// each. The list is kept by hand: a new class reaches `r` through this function only once its
// header is included and its own add line is written, and a class that is removed has to leave
// both places.
void register_player_classes(rs::Registry& r) {
  r.add(player_heli::staticInfo());
  r.add(shot::staticInfo());
  r.add(CircleBar::staticInfo());
  r.add(hit_feedback::staticInfo());
  r.add(hit_record::staticInfo());
  r.add(view_range::staticInfo());
  r.add(player_weapon::staticInfo());
  r.add(player_shield::staticInfo());
  r.add(damage_taken::staticInfo());
  r.add(pickup::staticInfo());
  r.add(pickup_drop::staticInfo());
  r.add(flock_bonus::staticInfo());
  r.add(smart_bomb::staticInfo());
  r.add(shot_tally::staticInfo());
}
