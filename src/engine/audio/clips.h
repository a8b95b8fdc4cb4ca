// The game's sound clips, made by code at start-up: no sample files. The
// same sample rate always gives the same samples.
#pragma once

#include <vector>

namespace rs {

// Mono samples (-1..1) of the clip with this id (the index in kSoundNames,
// audio.h) at `sampleRate`; empty for an unknown id.
std::vector<float> makeClip(int id, int sampleRate);

}  // namespace rs
