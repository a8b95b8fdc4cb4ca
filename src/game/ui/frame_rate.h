// The frame-rate counter both HUDs show: an exponential average of the
// frame time (weight 0.1, starting from 0) and the ceiling of its inverse.
// The frame time is the scaled one, so while time stands still the average
// shrinks and the counter climbs until it reads infinity.
#pragma once

// Folds this frame's time into `deltaTime` and returns the rate to show.
float smoothedFrameRate(float& deltaTime);
