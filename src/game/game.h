// The game module's one entry point: makes every behaviour class known to
// the platform (the loader finds classes by these names) and hands it the
// shared state for the trace.
#pragma once

void registerGameClasses();
