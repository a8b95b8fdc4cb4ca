// Must not compile: game code sees the engine only through its public headers.
#include "engine/api.h"
#include "engine/objects/world.h"
