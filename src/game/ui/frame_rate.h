// The frame-rate counter both HUDs show: an exponential average of the
// time between drawn frames (weight 0.1, starting from 0) and the ceiling
// of its inverse. That time is wall-clock time, not game time, so the
// counter reads the frames really drawn, paused, over or in play.
#pragma once

// Folds this frame's time into `deltaTime` and returns the rate to show.
float smoothedFrameRate(float& deltaTime);
