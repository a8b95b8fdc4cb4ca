// TEMPORARY weak stand-ins for modules not built yet, so the engine links meanwhile.
// Whoever implements one of these MUST delete its stand-in here in the same
// commit: in a static library a weak definition can win over the real one.
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "engine/engine.h"
#include <cstdio>

namespace rs {
}  // namespace rs
