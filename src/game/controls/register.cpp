// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/controls/UI.h"
#include "game/controls/camera1.h"
#include "game/controls/camera_sss.h"
#include "game/controls/camera_touch.h"
#include "game/controls/gunship.h"
#include "game/controls/gunship2.h"
#include "game/controls/gunship3.h"
#include "game/controls/heli.h"
#include "game/controls/in_game_control.h"
#include "game/controls/recentre.h"
#include "game/controls/selection_marker.h"

// Adds the static info of eleven classes to the registry that the caller passes in. Nothing is
// discovered automatically here: a further behaviour class needs both its header included above
// and its own add() line in this function.
void register_controls_classes(rs::Registry& r) {
  r.add(camera_sss::staticInfo());
  r.add(selection_marker::staticInfo());
  r.add(recentre::staticInfo());
  r.add(camera_touch::staticInfo());
  r.add(camera1::staticInfo());
  r.add(UI::staticInfo());
  r.add(gunship::staticInfo());
  r.add(gunship2::staticInfo());
  r.add(gunship3::staticInfo());
  r.add(heli::staticInfo());
  r.add(in_game_control::staticInfo());
}
