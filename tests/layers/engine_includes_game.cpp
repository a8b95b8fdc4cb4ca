// Must not compile: the engine never sees the game.
#include "engine/objects/object.h"
#include "game/state/Global.h"
