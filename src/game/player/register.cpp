// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/player/CircleBar.h"
#include "game/player/hit_feedback.h"
#include "game/player/hit_record.h"
#include "game/player/player_heli.h"
#include "game/player/shot.h"
#include "game/player/view_range.h"

void register_player_classes(rs::Registry& r) {
  r.add(player_heli::staticInfo());
  r.add(shot::staticInfo());
  r.add(CircleBar::staticInfo());
  r.add(hit_feedback::staticInfo());
  r.add(hit_record::staticInfo());
  r.add(view_range::staticInfo());
}
