#include "game/game.h"

#include "engine/registry.h"
#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"

void registerGameClasses() {
  rs::Registry& r = rs::registry();
  r.setGlobals(Global::usedFields());
  r.setGlobalsReset(&Global::reset);
  for (const rs::ClassInfo* c : {
           &UI_heli3::staticInfo(),
       })
    r.add(*c);
}
