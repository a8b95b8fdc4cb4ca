// The arcade run of the scrolling shooter: a row of stages, each a stretch
// of play on a landscape and a threat of its own and then a boss. Beating
// the boss clears the stage, with a bonus for the health left and for the
// share of shots that hit, and the next stage begins. After the last stage
// the row starts again, `loop_pressure` harder and with `loop_boss_health`
// more boss health each time round, so a run never ends by itself.
//
// The stages are the `stage` components of the director's children, in
// order (stage.h). A stage's look goes on the scenery of the three tiles
// (`tile1` to `tile3`; what stands on them keeps its colours), the
// `camera`'s sky and the `environment`'s fog and light, blending in over
// `blend_time` seconds. Its threat goes to the scene's threat_director: each
// stage after the first starts it again from the stage's own pressure; the
// difficulty's ramp (difficulty.h) scales how fast it climbs. From the
// boss's coming until the next stage the tiles' slots stay empty.
//
// A stage, in game time while the helicopter flies (nothing moves on once
// it is down):
//   playing  `duration` seconds, with the stage's waves dropped at
//            `wave_drop` (where a tile drops its flocks: their members come
//            in at the top of the screen)
//   boss     the stage's boss comes in from `boss_entry` under a blinking
//            "WARNING" and `warning_sound`, and fights until it falls; what
//            the tiles carry beyond `clear_beyond` (not on screen yet) is
//            taken away, so the boss comes alone
//   cleared  once it has gone (or after `clear_wait` seconds), "STAGE N
//            CLEAR" with the bonus, added as no kill (score_chain.h), and
//            `clear_sound`; then `clear_repair` health comes back (up to
//            full); `banner_time` seconds later the next stage begins, its
//            name on the banner while its look comes.
// Each stage begun is noted as "stage" and each boss beaten counted as
// "bosses_defeated" for --stats.
#pragma once

#include <vector>

#include "engine/api.h"

class stage;
class stage_banner;

class stage_director : public rs::Role {
  RS_CLASS(stage_director)
 public:
  enum Phase { Playing = 0, Boss = 1, Cleared = 2 };

  rs::ObjRef tile1, tile2, tile3;
  rs::CompRef<rs::Camera> camera;
  rs::CompRef<rs::Environment> environment;
  rs::CompRef<stage_banner> banner;
  rs::vec3 boss_entry{0.0f, 0.0f, 160.0f};
  rs::vec3 wave_drop{0.0f, 0.0f, -405.0f};
  float clear_beyond = 65.0f;
  float warning_time = 4.0f;
  float clear_wait = 8.0f;
  float banner_time = 4.5f;
  float title_time = 3.5f;
  float blend_time = 3.0f;
  float loop_pressure = 0.5f;
  float loop_boss_health = 0.5f;
  float health_points = 30.0f;    // bonus a point of health left
  float accuracy_points = 40.0f;  // bonus a percent of shots that hit
  float clear_repair = 50.0f;
  rs::Sound warning_sound;
  rs::Sound clear_sound;
  int number = 0;  // the stage being played, from 1
  int phase = Playing;
  float phase_time = 0.0f;  // game time in this phase, while the helicopter flies
  float next_wave = 0.0f;   // phase time of the stage's next wave (-1: none)
  int bosses_defeated = 0;
  int shots_fired = 0;   // this stage's
  int shots_missed = 0;
  int last_bonus = 0;

  void start() override;
  void frame() override;

  // The stage the director in play is at (0: none).
  static int stageNow();
  // The player's shots, counted for the stage's accuracy (shot_tally.h).
  static void shotFired();
  static void shotMissed();
  // The stage's bonus for health left and the shots that hit (0..100 %).
  int clearBonus(float health, int hitPercent) const;
  int hitPercent() const;
  // The stage with this number, and the round it is in (0 the first time).
  const stage* stageOf(int stageNumber) const;
  int roundOf(int stageNumber) const;
  rs::Object* bossNow() const { return boss_.get(); }

 private:
  struct Look {
    rs::Color sky, fog, light, ambient;
    float fogStart = 0.0f, fogEnd = 0.0f;
  };
  struct Part {
    rs::MeshPart* part;
    rs::Color own, from, to;
  };

  void begin(int stageNumber);
  void bossComes();
  void clearAhead();
  void bossFell();
  void showClear();
  void setThreat(int stageNumber);
  void lookTo(const stage& s, bool atOnce);
  Look lookNow() const;
  void paintLook(float share);
  void play(const rs::Sound& clip);

  std::vector<const stage*> stages_;
  std::vector<Part> parts_;
  Look sceneLook_, from_, to_;
  float blend_ = 1.0f;  // 0..1 of the look's blend; 1 when done
  float sceneCalm_ = 0.0f, sceneRamp_ = 0.0f, sceneMax_ = 0.0f;
  rs::ObjRef boss_;
  bool clearShown_ = false;
  float clearShownAt_ = 0.0f;  // phase time
};
