// The scrolling world: the tiles' scroll and wrap, their refill and set-up
// draws, the flock spawner, and the carrier that takes laser helicopters out.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>

#include "engine/api.h"
#include "fixture.h"
#include "game/state/Global.h"
#include "game/world/flock_script.h"
#include "game/world/heli_carrier.h"
#include "game/world/world_scroller1.h"
#include "game/world/world_scroller2.h"

using namespace rs;

namespace {

// Index i is also the number in the tile's enemy0 to enemy5 fields, and the order pairs each count
// with its share in the chi-square test. Reordering these names means reordering the shares too.
const char* const kEnemies[] = {"e0", "e1", "e2", "e3", "e4", "e5"};
const char* const kFlocks[] = {"f1", "f2", "f3"};

// Spawn points of the fixture tile, local to it.
vec3 spawnPoint(int k) { return k < 8 ? vec3(-35.0f + 10.0f * k, 0.0f, -20.0f + 5.0f * k) : vec3(20, 0, 0); }

// Plain objects stand in for every enemy and flock template.
void addTemplates(test::Headless& h) {
  // Each template is a single object that has nothing but its name, so copies can be told apart by
  // templateName() and counted by name.
  for (const char* n : {"e0", "e1", "e2", "e3", "e4", "e5", "road", "f1", "f2", "f3"})
    h.addTemplate(n, std::string(R"({"object": {"name": ")") + n + "\"}}");
}

// A tile object named `name` with class `cls` at z, with spawn points as children.
std::string tileJson(const std::string& name, const std::string& cls, float z) {
  // Both strings grow in one loop, so every spawn field refers to a child that exists. The
  // reference is written as tile/point, which keeps it distinct when a scene holds several tiles
  // with the same point names.
  std::string children, fields;
  for (int k = 0; k < 9; ++k) {
    const std::string point = k < 8 ? "spawn" + std::to_string(k + 1) : "spawn9_road";
    const vec3 p = spawnPoint(k);
    children += std::string(k ? "," : "") + R"({"name": ")" + point + R"(", "position": [)" +
                std::to_string(p.x) + ", 0, " + std::to_string(p.z) + "]}";
    // The comma comes first because these fields are appended right after the speed value in the
    // component.
    fields += ", \"" + point + "\": \"" + name + "/" + point + "\"";
  }
  for (int i = 0; i < 6; ++i) fields += ", \"enemy" + std::to_string(i) + "\": \"" + kEnemies[i] + "\"";
  fields += R"(, "flock1": "f1", "flock2": "f2")";
  // Only world_scroller1 is given a third flock, which is why the flock counts expect f3 from that
  // class alone.
  if (cls == "world_scroller1") fields += R"(, "flock3": "f3")";
  return R"({"name": ")" + name + R"(", "position": [3, 1.5, )" + std::to_string(z) +
         R"(], "components": [{"type": ")" + cls + R"(", "bagi": "road", "speed": 50)" + fields +
         "}], \"children\": [" + children + "]}";
}

std::string sceneOf(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The counts are running totals that clearing does not lower, so tests compare two readings. A
// name that has not been spawned yet has no entry and reads as 0.
long spawnedOf(test::Headless& h, const std::string& name) {
  const auto& c = h.world().spawnedCounts();
  const auto it = c.find(name);
  return it == c.end() ? 0 : it->second;
}

long spawnedTotal(test::Headless& h) {
  long n = 0;
  for (const auto& [k, v] : h.world().spawnedCounts()) n += v;
  return n;
}

// Removes everything the tiles have spawned, so long runs stay small.
void clearSpawned(test::Headless& h) {
  // A non-empty template name marks a spawned copy. Objects loaded from the scene have none, so
  // tiles and their spawn points survive.
  for (Object* o : h.world().objects())
    if (!o->templateName().empty()) h.world().destroy(o);
}

// Chi-square statistic of observed counts against expected shares.
double chiSquare(const std::vector<long>& observed, const std::vector<double>& shares) {
  // Each bin adds (observed - expected)² / expected. With counts 60 and 40 and shares of one half
  // each, both expect 50, giving 100/50 + 100/50 = 4. Shares must be above zero and sum to 1, and
  // at least one count must be positive, as the expected value is the divisor.
  long total = 0;
  for (long o : observed) total += o;
  double chi = 0;
  for (size_t i = 0; i < observed.size(); ++i) {
    const double e = shares[i] * total;
    chi += (observed[i] - e) * (observed[i] - e) / e;
  }
  return chi;
}

}  // namespace

class Tiles : public ::testing::Test {
 protected:
  // The templates are registered before the test body loads a scene that refers to them by name.
  void SetUp() override { addTemplates(h); }
  test::Headless h;
};

TEST(TileWrap, AtMinus405TheOvershootIsDropped) {
  struct Case {
    float startZ, scroll;
    int frames;
    float endZ;
    const char* why;
  };
  const Case cases[] = {
      {-404.9f, -0.2f, 1, 390.0f, "-405.1 lands at 390, not 389.9"},
      {-404.5f, -0.5f, 1, 390.0f, "exactly -405 wraps"},
      {-404.49f, -0.5f, 1, -404.99f, "-404.99 does not"},
      {-300.0f, 0.0f, 600, -300.0f, "a step of 0 stands still"},
      {100.0f, -0.2f, 10, 98.0f, "a fixed step per frame; speed 50 in the scene does nothing"},
  };
  for (const Case& c : cases) {
    test::Headless t;
    addTemplates(t);
    // The tile begins one default step ahead of startZ so that the set-up frame stays close to it.
    // The position is then set exactly, which keeps that first move out of the result.
    t.scene(sceneOf(tileJson("tile", "world_scroller2", c.startZ + 0.2f)));
    Object* tile = t.find("tile");
    Global::world_scroll = -0.2f;
    t.step(1);  // set-up, then the first move
    tile->setPosition({3, 1.5f, c.startZ});
    // The scroll under test applies only from here, after set-up, so the number of moves equals
    // the case's frame count.
    Global::world_scroll = c.scroll;
    t.step(c.frames);
    // z gathers rounding from repeated float steps and needs a tolerance. x and y must come
    // through untouched, so they are compared exactly.
    EXPECT_NEAR(tile->position().z, c.endZ, 1e-3) << c.why;
    EXPECT_EQ(tile->position().x, 3.0f) << c.why;
    EXPECT_EQ(tile->position().y, 1.5f) << c.why;
  }
}

TEST_F(Tiles, TilesKeepMovingWhileTimeStandsStill) {
  h.scene(sceneOf(tileJson("tile", "world_scroller1", 0)));
  h.step(1);
  setGameSpeed(0);
  h.step(50);
  // One frame before the stop and fifty after it make 51 moves of -0.2, or -10.2. The test sets no
  // scroll of its own, so it depends on -0.2 being in force when it starts.
  EXPECT_NEAR(h.find("tile")->position().z, -0.2f * 51, 1e-3);
  EXPECT_EQ(h.engine().counters["tile_wraps"], 0);
}

TEST_F(Tiles, RefillDrawsInOrderAndAttachedContentTravels) {
  // At -390 the set-up frame ends at -390.2, well short of the wrap, so the refill happens only in
  // the later frame that is being measured.
  h.scene(sceneOf(tileJson("tile", "world_scroller2", -390.0f) +
                  R"(, {"name": "old", "position": [3, 1.5, -400]})"));
  Object* tile = h.find("tile");
  h.find("old")->setParent(tile, true);  // 10 behind the tile's origin
  Global::world_scroll = -0.2f;
  h.step(1);
  clearSpawned(h);  // the set-up's content
  tile->setPosition({3, 1.5f, -404.9f});
  const long before = spawnedTotal(h);
  // This must be a copy taken after set-up and just before the wrapping frame. Any draw in
  // between, or drawing from the engine's own generator, would put the replay out of step.
  Random r = h.engine().random();  // replays the refill's 25 draws
  h.step(1);

  EXPECT_EQ(spawnedTotal(h) - before, 10) << "eight enemies, the road enemy and a flock";
  EXPECT_EQ(h.engine().counters["tile_wraps"], 1);
  EXPECT_NEAR(h.find("old")->position().z, 380.0f, 1e-3) << "still 10 behind the tile";

  auto* w = tile->get<world_scroller2>();
  int d[8];
  // All eight enemy picks are drawn before any offset. Drawing pick and offset together for each
  // point would use the same numbers for different purposes.
  for (int& dk : d) dk = r.range(0, 13);
  // The shift is 795.1 rather than 795, because the 0.1 overshoot is dropped. Content laid out
  // around -405.1 therefore ends up around exactly 390.
  const float shift = 390.0f - (-405.1f);
  std::vector<Object*> copies;
  // The flock is left out because it has no parent, and "old" because it has no template name.
  // That leaves eight enemies and the road enemy, in an order the checks rely on to match
  // copies[k] with spawn point k.
  for (Object* o : h.world().objects())
    if (o->parent() == tile && !o->templateName().empty()) copies.push_back(o);
  ASSERT_EQ(copies.size(), 9u);
  for (int k = 0; k < 8; ++k) {
    // x and z are drawn in separate statements because C++ does not fix the order in which
    // function arguments are evaluated, and x has to come first.
    const float x = r.range(-14.0f, 14.0f);
    const float z = r.range(-25.0f, 25.0f);
    const vec3 expected = vec3(3, 1.5f, -405.1f) + spawnPoint(k) + vec3(x, 0, z + shift);
    EXPECT_EQ(copies[k]->templateName(), w->prefabList[d[k]]->name) << "spawn" << k + 1;
    EXPECT_NEAR(glm::distance(copies[k]->position(), expected), 0.0f, 1e-3) << "spawn" << k + 1;
    EXPECT_EQ(copies[k]->rotation(), kIdentity);
  }
  // The road enemy takes no random offset: the tile at (3, 1.5, 390) plus the point's local (20,
  // 0, 0) gives (23, 1.5, 390).
  EXPECT_EQ(copies[8]->templateName(), "road");
  EXPECT_NEAR(glm::distance(copies[8]->position(), vec3(23, 1.5f, 390)), 0.0f, 1e-3);

  // The flock is the last of the 25 draws, so this pick matches only if the 24 before it were
  // replayed in full.
  const int f = r.range(0, 4);
  Object* flock = h.find(w->flocks[f]->name);
  ASSERT_NE(flock, nullptr);
  EXPECT_EQ(flock->parent(), nullptr) << "the flock is not attached";
  EXPECT_NEAR(flock->position().z, -405.1f, 1e-3) << "it stays where the tile was";
}

TEST_F(Tiles, PoolWeightsOverManyRefills) {
  // Two tiles that wrap every frame: a step of a whole ring.
  h.scene(sceneOf(tileJson("t1", "world_scroller1", 390) + "," +
                  tileJson("t2", "world_scroller2", 390)));
  // From 390 a step of -795 lands exactly on -405, which wraps back to 390, so every frame is a
  // refill for both tiles.
  Global::world_scroll = -795.0f;
  h.step(1);
  // The baseline is read after the first frame, because set-up places content by other rules and
  // would skew the shares.
  std::map<std::string, long> base;
  for (const char* n : {"e0", "e1", "e2", "e3", "e4", "e5", "road", "f1", "f2", "f3"})
    base[n] = spawnedOf(h, n);
  const int refills = 1500;
  for (int i = 0; i < refills; ++i) {
    clearSpawned(h);
    h.step(1);
  }
  // Both tiles add to the same counter. The extra 2 are the wraps of the first frame, before the
  // baseline, giving 3002 in all.
  EXPECT_EQ(h.engine().counters["tile_wraps"], 2 * refills + 2);
  std::vector<long> enemies;
  for (const char* n : kEnemies) enemies.push_back(spawnedOf(h, n) - base[n]);
  long sum = 0;
  for (long e : enemies) sum += e;
  // Two tiles, 1500 refills and eight points make 24000 enemies, so even the rarest kind expects
  // about 1846.
  EXPECT_EQ(sum, 2L * refills * 8);
  // 5 degrees of freedom: 20.5 is the 0.1% tail.
  EXPECT_LT(chiSquare(enemies, {3 / 13., 3 / 13., 4 / 13., 1 / 13., 1 / 13., 1 / 13.}), 20.5);
  EXPECT_EQ(spawnedOf(h, "road") - base["road"], 2L * refills);
  // Flocks: t1 draws each of three at 1/3, t2 each of two at 1/2, so over
  // both f1 and f2 come 5/12 each and f3 1/6 (t2 never drops f3).
  std::vector<long> flocks;
  for (const char* n : kFlocks) flocks.push_back(spawnedOf(h, n) - base[n]);
  // Each refill drops exactly one flock, so the total is exact although the split is random: about
  // 1250, 1250 and 500.
  EXPECT_EQ(flocks[0] + flocks[1] + flocks[2], 2L * refills);
  EXPECT_LT(chiSquare(flocks, {5 / 12., 5 / 12., 1 / 6.}), 13.8);  // 2 dof, 0.1%
}

TEST_F(Tiles, Scroller2NeverDropsFlock3) {
  h.scene(sceneOf(tileJson("t2", "world_scroller2", 390)));
  Global::world_scroll = -795.0f;
  for (int i = 0; i < 300; ++i) {
    clearSpawned(h);
    h.step(1);
  }
  EXPECT_EQ(spawnedOf(h, "f3"), 0);
  // With one flock per frame and even odds, about 150 of each are expected. The floor of 100 lies
  // more than five standard deviations below that.
  EXPECT_GT(spawnedOf(h, "f1"), 100);
  EXPECT_GT(spawnedOf(h, "f2"), 100);
}

TEST_F(Tiles, SetUps) {
  // Scroller1: enemy1 or enemy2 at spawn1 and spawn2, about half and half,
  // and a loose flock where the tile stands. Scroller2: eight enemies from
  // the whole pool, the road enemy, no flock.
  const int n = 300;
  std::string tiles = tileJson("s2", "world_scroller2", 100);
  for (int i = 0; i < n; ++i) {
    tiles += ',';
    tiles += tileJson("s1_" + std::to_string(i), "world_scroller1", 100);
  }
  h.scene(sceneOf(tiles));
  // With no scroll the tiles stay at 100 through the set-up frame, so the flock's position can be
  // checked against a known z.
  Global::world_scroll = 0.0f;
  h.step(1);
  Object* s2 = h.find("s2");
  long onS2 = 0, onS1 = 0, e1OnS1 = 0, flocks = 0;
  for (Object* o : h.world().objects()) {
    const std::string& t = o->templateName();
    if (t.empty()) continue;
    // The parent tells where a copy came from: s2 itself, any other parent being a scroller1 tile,
    // or none for a loose flock.
    if (o->parent() == s2) {
      ++onS2;
    } else if (o->parent()) {
      ++onS1;
      EXPECT_TRUE(t == "e1" || t == "e2") << "scroller1's set-up placed " << t;
      e1OnS1 += t == "e1";
    } else {
      ++flocks;
      EXPECT_NE(t[0], 'e');
      EXPECT_NEAR(o->position().z, 100.0f, 1e-3) << "the flock drops where the tile stands";
    }
  }
  EXPECT_EQ(onS2, 9) << "eight enemies and the road enemy";
  EXPECT_EQ(spawnedOf(h, "road"), 1);
  EXPECT_EQ(onS1, 2L * n);
  EXPECT_EQ(flocks, n) << "one flock per scroller1, none from scroller2";
  // Over 600 even draws the standard deviation is about 0.02, so 0.08 allows nearly four of them.
  EXPECT_NEAR(static_cast<double>(e1OnS1) / (2 * n), 0.5, 0.08);
}

class Flock : public ::testing::Test {
 protected:
  // A flock whose spawn_object is its child "member".
  void make(const std::string& fields) {
    // The member's local z of 465 cancels the flock's -405, so it stands at (5, 10, 60) in the
    // world. Its turn of 90 degrees makes an unrotated copy distinguishable. Extra fields must
    // begin with a comma.
    h.scene(R"({"objects": [{"name": "flock", "position": [0, 0, -405],
      "components": [{"type": "flock_script", "spawn_object": "flock/member")" + fields + R"(}],
      "children": [{"name": "member", "position": [5, 10, 465], "rotation": [0, 90, 0]}]}]})");
  }
  // Runs `seconds` of game time, noting the times (from the first frame) of new copies.
  std::vector<double> run(double seconds) {
    std::vector<double> times;
    // Zero is the time of the next frame, not the current clock, so a copy made in the first frame
    // is noted at 0. Each later call measures from its own first frame.
    const double t0 = h.clock().time + 1.0 / 60;
    long seen = spawnedOf(h, "member");
    while (h.clock().time < t0 + seconds - 1e-9) {
      h.step(1);
      const long now = spawnedOf(h, "member");
      // Several copies made in one frame are each noted with the same time, so the list's length
      // equals the number of new copies.
      for (; seen < now; ++seen) times.push_back(h.clock().time - t0);
    }
    return times;
  }
  long copies() { return spawnedOf(h, "member"); }
  test::Headless h;
};

TEST_F(Flock, DefaultsSpawnThreeCopiesAtZeroTwoFourAndLeaveAt40s) {
  make("");
  const std::vector<double> times = run(39.9);
  ASSERT_EQ(times.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i], 2.0 * i, 1e-4);
  // The reference is taken while the flock lives and turns false once it is destroyed. The short
  // run that follows carries the clock past 40 s.
  ObjRef flock(h.find("flock"));
  EXPECT_TRUE(flock);
  run(0.2);
  EXPECT_FALSE(flock) << "gone 40 s after its first frame";
  EXPECT_EQ(copies(), 3);
  // The copies are loose, unrotated, where the member stood, and outlive the flock.
  int alive = 0;
  for (Object* o : h.world().objects())
    if (o->templateName() == "member") {
      ++alive;
      EXPECT_EQ(o->parent(), nullptr);
      EXPECT_EQ(o->rotation(), kIdentity);
      EXPECT_NEAR(glm::distance(o->position(), vec3(5, 10, 60)), 0, 1e-3);
    }
  EXPECT_EQ(alive, 3);
}

TEST_F(Flock, CounterOneSpawnsOnce) {
  make(R"(, "counter": 1)");
  EXPECT_EQ(run(10).size(), 1u);
  EXPECT_EQ(h.find("flock")->get<flock_script>()->counter, 0);
}

TEST_F(Flock, CounterThatNeverRunsOutSpawnsUntilTheFlockIsGone) {
  make(R"(, "counter": 100, "repeat_time": 2)");
  const std::vector<double> times = run(45);
  // Copies at 0, 2, up to 38 s make 20. One due at 40 s coincides with the flock's end, so the
  // test accepts it either way.
  ASSERT_GE(times.size(), 20u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 2.0 * i, 1e-3);
  EXPECT_LE(times.back(), 40.0 + 1e-3) << "nothing after the flock is destroyed";
  EXPECT_EQ(h.find("flock"), nullptr);
}

TEST_F(Flock, CopiesAppearWhereTheMemberIsAtEachRun) {
  make("");
  // This lets the first copy appear at the member's old place. Only the second, due at 2 s, can
  // then be found at the new one.
  run(0.01);
  Object* member = h.find("member");
  member->setPosition({-7, 3, 20});
  run(2.0);
  int at = 0;
  for (Object* o : h.world().objects())
    if (o->templateName() == "member" && glm::distance(o->position(), vec3(-7, 3, 20)) < 1e-3) ++at;
  EXPECT_EQ(at, 1);
  // A stopped clock holds the next copy back.
  setGameSpeed(0);
  // These 300 frames would be 5 s of play, more than a whole 2 s period, so a running clock would
  // have produced another copy.
  h.step(300);
  EXPECT_EQ(copies(), 2);
}

// Flocks that data could turn into runaways: each spawns within bounds,
// says so once, and play goes on.
TEST(FlockRunaways, SelfCopiesAndTinyPeriodsAreBounded) {
  struct Case {
    const char* what;
    const char* scene;
    float repeatFromCode;  // > 0: set by code after loading, past the loader's bound
    long maxSpawns;
  };
  // The first two cases allow no copy at all, since the copy would contain the flock that makes
  // it. The third is limited in how many it may make in one frame.
  const Case cases[] = {
      {"copies itself",
       R"({"objects": [{"name": "flock", "components": [{"type": "flock_script", "spawn_object": "flock", "counter": 0}]}]})",
       0, 0},
      {"copies what holds it",
       R"({"objects": [{"name": "group", "children": [{"name": "flock",
           "components": [{"type": "flock_script", "spawn_object": "group", "counter": 0}]}]}]})",
       0, 0},
      {"repeats every 1e-30 s",
       R"({"objects": [{"name": "flock", "components": [{"type": "flock_script", "spawn_object": "flock/m", "counter": 0}],
           "children": [{"name": "m"}]}]})",
       1e-30f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Headless h;
    h.scene(c.scene);
    if (c.repeatFromCode > 0) h.findAny("flock")->get<flock_script>()->repeat_time = c.repeatFromCode;
    const int warnings = log::warningCount();
    h.step(1);
    EXPECT_EQ(log::warningCount(), warnings + 1);
    EXPECT_LE(spawnedTotal(h), c.maxSpawns);
    h.step(60);
    // At most two objects come from the scene, and each of the 61 frames may add up to the case's
    // limit: 2 + 61 * 20 = 1222 for the tiny period, and just 2 when nothing may spawn.
    EXPECT_LE(h.world().aliveCount(), static_cast<size_t>(2 + 61 * c.maxSpawns));
  }
}

// The world has a ceiling on live objects: spawns over it make nothing, with
// one warning line, and what lives goes on.
TEST(WorldCeiling, SpawnsOverTheCeilingFailAndPlayGoesOn) {
  test::Headless h;
  std::string children;
  // With the root these 999 children make 1000 objects, so each spawn uses up a round thousand of
  // the ceiling.
  for (int i = 0; i < 999; ++i) children += std::string(i ? "," : "") + "{\"name\": \"c\"}";
  const Template* big = h.addTemplate("big", "{\"object\": {\"name\": \"big\", \"children\": [" + children + "]}}");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->objects.size(), 1000u);
  const int warnings = log::warningCount();
  int made = 0;
  for (int i = 0; i < 60; ++i) made += spawn(big, vec3(0), kIdentity) != nullptr;
  EXPECT_EQ(made, static_cast<int>(World::kMaxLiveObjects / 1000));
  EXPECT_LE(h.world().aliveCount(), World::kMaxLiveObjects);
  // Each refused spawn warns once. Ten refusals out of 60 tries mean 50 successes, so changing the
  // ceiling also means changing the number of tries or this 10.
  EXPECT_EQ(log::warningCount(), warnings + 10);
  // Copying a live object is held to the same ceiling as spawning from a template.
  EXPECT_EQ(spawnCopy(h.world().find("big"), vec3(0), kIdentity), nullptr);
  h.step(2);
  // Room again once objects are gone.
  destroy(h.world().find("big"));
  // A frame runs between the destruction and the new spawn, so the check is made once the world
  // has processed the removal.
  h.step(1);
  EXPECT_NE(spawn(big, vec3(0), kIdentity), nullptr);
}

TEST(HeliCarrier, DriftsRetreatsAndLeavesBehindTheCamera) {
  test::Headless h;
  h.scene(R"({"objects": [{"name": "carrier", "position": [0, 10, 60],
    "components": [{"type": "heli_carrier", "drift": true, "play_time": 1, "behind_z": -60}],
    "children": [{"name": "heli"}]}]})");
  Global::world_scroll = -0.2f;
  ObjRef heli(h.find("heli"));
  // Ten frames of -0.2 take it from 60 to 58. The helicopter sits at the carrier's origin, so its
  // world z is the carrier's.
  h.step(10);
  EXPECT_NEAR(heli->position().z, 58.0f, 1e-3) << "drifts with the ground";
  h.step(60);  // its play time is up: back at five times the step
  const float z = heli->position().z;
  h.step(1);
  EXPECT_NEAR(heli->position().z, z - 1.0f, 1e-3);
  Global::world_scroll = 0;
  // The retreat is a multiple of the world's scroll rather than a speed of its own, so a scroll of
  // 0 stops it as well.
  h.step(10);
  EXPECT_NEAR(heli->position().z, z - 1.0f, 1e-3) << "stands still with the world";
  Global::world_scroll = -0.2f;
  // At one unit per frame, 200 frames carry it far beyond the limit of -60 from anywhere it can be
  // now.
  h.step(200);
  EXPECT_FALSE(heli) << "removed once behind the camera, helicopter and all";
  EXPECT_EQ(h.find("carrier"), nullptr);
}

TEST(HeliCarrier, WaitsOutOfPlayAndIsOffUntilOnScreen) {
  // A refill places carriers behind the camera: they ride round first. One
  // far ahead keeps its helicopter off; one further than far_z goes.
  test::Headless h;
  h.scene(R"({"objects": [
    {"name": "behind", "position": [0, 5, -405], "components": [{"type": "heli_carrier"}],
     "children": [{"name": "heli_b"}]},
    {"name": "ahead", "position": [0, 5, 100], "components": [{"type": "heli_carrier", "drift": true, "far_z": 1000}],
     "children": [{"name": "heli_a"}]},
    {"name": "lost", "position": [0, 5, 300], "components": [{"type": "heli_carrier", "far_z": 200}],
     "children": [{"name": "heli_l"}]}]})");
  Global::world_scroll = -0.2f;
  h.step(1);
  EXPECT_NE(h.findAny("heli_b"), nullptr) << "not yet in play: it stays";
  EXPECT_EQ(h.findAny("heli_l"), nullptr) << "beyond far_z it never comes";
  Object* a = h.findAny("heli_a");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->inPlay()) << "off while beyond the screen";
  // Together with the first frame that is 131 steps of 0.2, so the carrier goes from 100 to 73.8.
  h.step(130);  // drifts 26 units: below enter_z (75)
  EXPECT_TRUE(a->inPlay());
}

TEST(Scroller1Scene, AClosedRowOfTilesUnderAFixedPlayArea) {
  test::Headless h(test::gameAssets());
  std::string error;
  ASSERT_TRUE(h.loadScene("scroller_1", &error)) << error;
  std::vector<float> zs;
  int ones = 0, twos = 0;
  for (Object* o : h.world().objects()) {
    auto* s1 = o->get<world_scroller1>();
    auto* s2 = o->get<world_scroller2>();
    if (!s1 && !s2) continue;
    zs.push_back(o->position().z);
    ones += s1 != nullptr;
    twos += s2 != nullptr;
    EXPECT_EQ(o->rotation(), kIdentity) << o->name() << ": tiles stand unrotated";
    // The first, last and road points are sampled. They must be children of the tile, or they
    // would stay behind when it scrolls and wraps.
    const ObjRef points[] = {s1 ? s1->spawn1 : s2->spawn1, s1 ? s1->spawn8 : s2->spawn8,
                             s1 ? s1->spawn9_road : s2->spawn9_road};
    for (const ObjRef& p : points) {
      ASSERT_TRUE(p) << o->name();
      EXPECT_EQ(p->parent(), o) << o->name() << ": spawn points travel with the tile";
    }
  }
  // This stops the test before an empty list could reach front(), back() or the division by the
  // tile count.
  ASSERT_GE(zs.size(), 2u);
  EXPECT_GT(ones, 0);
  EXPECT_GT(twos, 0);
  std::sort(zs.begin(), zs.end());
  // The ring runs from -405 to 390, 795 units, shared equally; five tiles would stand 159 apart.
  // When all the inner gaps match, the gap across the wrap must match too, which closes the row.
  const float spacing = 795.0f / zs.size();
  for (size_t i = 1; i < zs.size(); ++i) EXPECT_NEAR(zs[i] - zs[i - 1], spacing, 1e-3);
  EXPECT_LE(zs.back(), 390.0f);
  // The lower bound is strict because a tile at exactly -405 is already due to wrap, while 390 is
  // where a wrapped tile lands.
  EXPECT_GT(zs.front(), -405.0f);
  EXPECT_NE(h.world().findTagged("visible"), nullptr);
  EXPECT_NE(h.world().findTagged("notvisible"), nullptr);
  EXPECT_NE(h.world().findTagged("Player"), nullptr);
  EXPECT_NE(h.world().findTagged("MainCamera")->get<ScreenShake>(), nullptr);
}
