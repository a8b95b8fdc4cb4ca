// Must not compile: the engine core never sees the platform above it.
#include "engine/objects/world.h"
#include "engine/platform/pacer.h"
