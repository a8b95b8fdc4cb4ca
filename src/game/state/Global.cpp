#include "game/state/Global.h"

void Global::reset() {
  CamAnglez = 0;
  level = 0;
  test = 0;
  unit = 1;
  destination_4 = 1;
  rts_mode = true;
  deltaPosX = 0;
  deltaPosY = 0;
  touch_unit_DOmove = true;
  playerDOmove = true;
  heli_HP = 1000;
  heli1_fuel = 0;
  heli1_laser = 0;
  heli1_plasma = 0;
  heli1_lives = 0;
  turret1_true = 0;
  black_boxes = 0;
  world_scroll = -0.2f;
  DoMove = true;
  highscore = 0;
}

static const rs::Field kUsedFields[] = {
    RS_STATIC_FIELD(Global, world_scroll),      RS_STATIC_FIELD(Global, heli_HP),
    RS_STATIC_FIELD(Global, highscore),         RS_STATIC_FIELD(Global, playerDOmove),
    RS_STATIC_FIELD(Global, touch_unit_DOmove),
};

std::span<const rs::Field> Global::usedFields() { return kUsedFields; }
