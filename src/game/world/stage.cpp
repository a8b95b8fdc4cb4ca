/*
 * Lists the scene fields of a stage and of its colour swaps, with limits on the numbers. Both
 * classes are plain data that the stage director reads.
 */
#include "game/world/stage.h"

// `duration` must be above 0, or the boss would come in the first frame. `fog_start` is held below
// `fog_end` by that field's name, so renaming it means changing the string too.
static const rs::Field kStageFields[] = {
    RS_FIELD(stage, title, rs::Scene),
    rs::above(RS_FIELD(stage, duration, rs::Scene), 0),
    RS_FIELD(stage, boss, rs::Scene),
    rs::inRange(RS_FIELD(stage, pressure, rs::Scene), 0, 100),
    rs::inRange(RS_FIELD(stage, calm_time, rs::Scene), 0, 3600),
    RS_FIELD(stage, wave, rs::Scene),
    rs::inRange(RS_FIELD(stage, wave_time, rs::Scene), 0, 3600),
    rs::inRange(RS_FIELD(stage, wave_every, rs::Scene), 0, 3600),
    RS_FIELD(stage, scene_look, rs::Scene),
    RS_FIELD(stage, sky, rs::Scene),
    RS_FIELD(stage, fog, rs::Scene),
    rs::below(rs::inRange(RS_FIELD(stage, fog_start, rs::Scene), 0, 1e6), "fog_end"),
    rs::inRange(RS_FIELD(stage, fog_end, rs::Scene), 0, 1e6),
    RS_FIELD(stage, light, rs::Scene),
    RS_FIELD(stage, ambient, rs::Scene),
};
RS_REGISTER(stage, rs::Role, kStageFields, rs::kNoMethods)

static const rs::Field kSwapFields[] = {
    RS_FIELD(colour_swap, from, rs::Scene),
    RS_FIELD(colour_swap, to, rs::Scene),
};
RS_REGISTER(colour_swap, rs::Role, kSwapFields, rs::kNoMethods)
