// The engine core: handles, hierarchy, time, the frame order, schedules,
// routines, spawning and destroying inside hooks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/api.h"
#include "engine/base/files.h"
#include "engine/objects/registry.h"
#include "fixture.h"

using namespace rs;

namespace {

std::vector<std::string> g_log;

// Logs its hooks as "name:hook".
class Probe : public Role {
  RS_CLASS(Probe)
 public:
  int ticks = 0;
  float seenDelta = -1;
  bool spawnInStart = false;
  void load() override { g_log.push_back(object().name() + ":load"); }
  void start() override {
    g_log.push_back(object().name() + ":start");
    if (spawnInStart) {
      Object* o = object().world().create("child_of_start");
      object().world().add<Probe>(*o);
    }
  }
  void frame() override { g_log.push_back(object().name() + ":frame"); }
  void fixedStep() override {
    seenDelta = frameTime();
    g_log.push_back(object().name() + ":fixed");
  }
  void Tick() {
    ++ticks;
    g_log.push_back(object().name() + ":Tick@" + floatText(gameTime()));
  }
  // Asks for a Tick due at once, from inside the schedules pass.
  void Again() {
    g_log.push_back(object().name() + ":Again");
    schedule("Tick", 0);
  }
  Routine Count() {
    for (int i = 0; i < 3; ++i) {
      g_log.push_back(object().name() + ":routine" + std::to_string(i));
      co_await nextFrame();
    }
  }
};

const Field kProbeFields[] = {RS_FIELD(Probe, ticks, Scene), RS_FIELD(Probe, spawnInStart, Scene)};
const Method kProbeMethods[] = {RS_METHOD(Probe, Tick), RS_METHOD(Probe, Again)};

}  // namespace

RS_REGISTER(Probe, Role, kProbeFields, kProbeMethods)

class Core : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().add(Probe::staticInfo());
    g_log.clear();
  }
  Probe* probe(Object* o) { return o->get<Probe>(); }
  Object* make(const std::string& name) {
    Object* o = h.world().create(name);
    h.world().add<Probe>(*o);
    return o;
  }
  test::Headless h;
};

TEST_F(Core, HandlesOfDestroyedObjectsReadNull) {
  Object* a = h.world().create("a");
  Object* child = h.world().create("child", a);
  ObjRef ra(a), rc(child);
  EXPECT_EQ(ra.get(), a);
  destroy(a);
  EXPECT_FALSE(ra) << "null at once";
  EXPECT_FALSE(rc) << "children go with their parent";
  h.step();
  // A new object may reuse the slot; the old handle still reads null.
  Object* b = h.world().create("b");
  EXPECT_FALSE(ra);
  EXPECT_TRUE(ObjRef(b));
  EXPECT_EQ(h.world().find("a"), nullptr);
}

// Every world numbers its slots from 0, so a handle kept across worlds has
// only the world's id to tell them apart.
TEST(Handles, AHandleFromAnEarlierWorldReadsNullInALaterOne) {
  ObjRef old;
  {
    test::Headless earlier;
    old = earlier.world().create("earlier")->ref();
    EXPECT_TRUE(old);
  }
  EXPECT_FALSE(old) << "its world is gone";
  test::Headless later;
  Object* o = later.world().create("later");
  ASSERT_EQ(o->ref().index, old.index);
  ASSERT_EQ(o->ref().generation, old.generation);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_FALSE(old == o->ref());
}

TEST(Handles, HandlesOfTwoLiveWorldsEachFindTheirOwn) {
  test::Headless one, two;
  Object* a = one.world().create("a");
  Object* b = two.world().create("b");
  EXPECT_NE(one.world().id(), two.world().id());
  EXPECT_EQ(a->ref().get(), a);
  EXPECT_EQ(b->ref().get(), b);
  EXPECT_EQ(two.world().resolve(a->ref()), nullptr);
}

// The game's calls reach the engine whose frame runs, also when another
// engine was made and gone since (a replay shown and ended, a benchmark).
TEST(Handles, AFrameReachesItsOwnEngineAfterAnotherCameAndWent) {
  test::Headless one;
  Object* o = one.world().create("p");
  auto* p = one.world().add<Probe>(*o);
  { test::Headless two; }
  one.step(3);
  EXPECT_FLOAT_EQ(p->seenDelta, kFixedStep);
}

// Object::get finds components by their class records' bases: every
// registered class must name its own record and its nearest recorded base,
// so that the records say "is a" exactly where dynamic_cast does.
TEST_F(Core, ClassRecordsSayIsAWhereTheLanguageDoes) {
  const auto& classes = registry().classes();
  for (const auto& [name, info] : classes) {
    if (!info->create) continue;
    const std::unique_ptr<Component> made = info->create();
    EXPECT_EQ(&made->classInfo(), info) << name << " has no RS_CLASS of its own";
    for (const auto& [otherName, other] : classes)
      EXPECT_EQ(made->classInfo().isA(*other), other->holds(*made)) << name << " is a " << otherName;
  }
}

TEST_F(Core, DelayedDestroyRunsOnGameTime) {
  Object* a = h.world().create("a");
  ObjRef r(a);
  destroy(a, 0.5f);
  h.step(29);  // 0.483 s
  EXPECT_TRUE(r);
  h.step(1);  // 0.5 s
  EXPECT_FALSE(r);
  // A stopped clock holds it back.
  Object* b = h.world().create("b");
  ObjRef rb(b);
  destroy(b, 0.1f);
  setGameSpeed(0);
  h.step(100);
  EXPECT_TRUE(rb);
  setGameSpeed(1);
  h.step(7);
  EXPECT_FALSE(rb);
}

TEST_F(Core, AttachKeepsWorldPlacement) {
  Object* parent = h.world().create("parent");
  parent->setPosition({10, 0, 5});
  parent->setRotation(euler(0, 90, 0));
  parent->setScaleInParent(vec3(2));
  Object* o = h.world().create("o");
  o->setPosition({1, 2, 3});
  o->setRotation(euler(0, 30, 0));
  o->setParent(parent, true);
  EXPECT_NEAR(glm::distance(o->position(), vec3(1, 2, 3)), 0, 1e-4);
  EXPECT_NEAR(angleBetween(o->rotation(), euler(0, 30, 0)), 0, 1e-2);
  // It now travels with the parent.
  parent->translate({0, 0, 1});  // the parent's forward is +x
  EXPECT_NEAR(glm::distance(o->position(), vec3(2, 2, 3)), 0, 1e-4);
  EXPECT_EQ(o->childIndex(), 0);
  EXPECT_EQ(parent->child(0), o);
  // Refused: a parent under its own child.
  parent->setParent(o);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(Core, TransformHelpers) {
  Object* o = h.world().create("o");
  o->setRotation(euler(0, 90, 0));
  EXPECT_NEAR(glm::distance(o->forward(), vec3(1, 0, 0)), 0, 1e-5) << "+y turns +z to +x";
  o->lookAt({0, 0, -10});
  EXPECT_NEAR(glm::distance(o->forward(), vec3(0, 0, -1)), 0, 1e-5);
  const quat before = o->rotation();
  o->lookAt(o->position());
  EXPECT_EQ(o->rotation(), before) << "a look at its own position keeps the rotation";
  EXPECT_NEAR(angleBetween(rotateTowards(kIdentity, euler(0, 90, 0), 10), euler(0, 10, 0)), 0, 1e-3);
  EXPECT_NEAR(lerp(0.0f, 10.0f, 2.0f), 10.0f, 0) << "t is clamped";
  const vec3 e = eulerAngles(euler(10, 20, 30));
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  // Heading only: pitch and roll drop out.
  const quat hq = headingOnly(lookRotation({1, -1, 0}));
  EXPECT_NEAR(glm::distance(hq * vec3(0, 0, 1), vec3(1, 0, 0)), 0, 1e-4);
}

TEST_F(Core, FrameOrderAndFixedSteps) {
  make("p");
  h.step(1);  // 1/60 s: no fixed step is due yet
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:load", "p:start", "p:frame"}));
  g_log.clear();
  h.step(1);  // 2/60 s: one fixed step at 0.02, before the frame step
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:fixed", "p:frame"}));
  EXPECT_FLOAT_EQ(probe(h.find("p"))->seenDelta, kFixedStep) << "fixed hooks see the fixed step";
  // 120 frames of 1/60 s make 100 fixed steps of 0.02 s (one seen above).
  g_log.clear();
  h.step(118);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:fixed"), 99);
  // A stopped clock stops fixed steps but not frame steps.
  g_log.clear();
  setGameSpeed(0);
  h.step(10);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:fixed"), 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:frame"), 10);
  EXPECT_EQ(frameTime(), 0.0f);
}

TEST_F(Core, FrameTimeIsCappedAndScaled) {
  h.step(1, 2.0f);
  EXPECT_FLOAT_EQ(realFrameTime(), kMaxFrameTime);
  setGameSpeed(0.5f);
  h.step(1, 0.1f);
  EXPECT_FLOAT_EQ(frameTime(), 0.05f);
}

TEST_F(Core, InactiveObjectsGetNoHooksAndStartWhenActivated) {
  Object* parent = h.world().create("parent");
  parent->setOn(false);
  Object* o = h.world().create("p", parent);
  h.world().add<Probe>(*o);
  h.step(3);
  EXPECT_TRUE(g_log.empty());
  parent->setOn(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:load"}));
  h.step(1);  // a fixed step is due: the start runs before it
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:load", "p:start", "p:fixed", "p:frame"}));
  EXPECT_FALSE(h.world().find("nothing"));
}

TEST_F(Core, ObjectsSpawnedInStartStartInTheSameFrame) {
  Object* o = make("p");
  probe(o)->spawnInStart = true;
  h.step(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:load", "p:start", "child_of_start:load",
                                             "child_of_start:start", "p:frame",
                                             "child_of_start:frame"}));
}

// Many roles go (shots, flares): those left still run once a frame each, in
// the order they were made, before and after the world tidies its list.
TEST_F(Core, RolesLeftRunInOrderThroughManyDestroys) {
  const auto named = [](std::string prefix, int i) { return prefix.append(std::to_string(i)); };
  std::vector<Object*> all;
  for (int i = 0; i < 200; ++i) all.push_back(make(named("p", i)));
  h.step(1);
  for (int round = 0; round < 3; ++round) {
    Object* waiting = make("waiting");  // off, so never started
    waiting->setOn(false);
    h.step(1);
    // All but every tenth of the first ones go, a few each frame, and the
    // role that waits to start goes with them.
    for (int i = 0; i < 200; ++i)
      if (i % 10 > round && all[i]) {
        destroy(all[i]);
        all[i] = nullptr;
        if (i % 7 == 0) h.step(1);
      }
    destroy(waiting);
    for (int i = 0; i < 5; ++i) all.push_back(make(named("new", round * 5 + i)));
    h.step(1);
    g_log.clear();
    h.step(1);
    std::vector<std::string> frames, expected;
    for (const std::string& line : g_log)
      if (line.ends_with(":frame")) frames.push_back(line);
    for (Object* o : all)
      if (o) expected.push_back(std::string(o->name()).append(":frame"));
    EXPECT_EQ(frames, expected) << "round " << round;
  }
}

TEST_F(Core, ScheduleOnceRepeatingAndCancel) {
  Object* o = make("p");
  h.step(1);  // t = 1/60
  Probe* p = probe(o);
  p->schedule("Tick", 0.1f);
  h.step(5);
  EXPECT_EQ(p->ticks, 0);
  h.step(1);  // 7/60 = 1/60 + 0.1
  EXPECT_EQ(p->ticks, 1);
  h.step(60);
  EXPECT_EQ(p->ticks, 1) << "once is once";

  p->scheduleRepeating("Tick", 0.1f, 0.3f);
  h.step(6);
  EXPECT_EQ(p->ticks, 2);
  h.step(18);
  EXPECT_EQ(p->ticks, 3);
  h.step(18);
  EXPECT_EQ(p->ticks, 4);
  p->cancel("Tick");
  h.step(60);
  EXPECT_EQ(p->ticks, 4);

  // A request made after a cancel runs at its own time, not at the time
  // the cancelled one was due.
  p->schedule("Tick", 0.1f);
  p->cancel("Tick");
  p->schedule("Tick", 0.5f);
  h.step(12);
  EXPECT_EQ(p->ticks, 4);
  h.step(19);
  EXPECT_EQ(p->ticks, 5);
}

TEST_F(Core, SchedulesRunAtTheirDueTimeWhateverTheRounding) {
  // Launch-like timeline: first after 0.1 s, then every 0.3 s, at 60 frames
  // a second from game time 0: calls land on frames 6, 24, 42, 60, 78.
  Object* o = make("p");
  Probe* p = probe(o);
  h.engine().clock().time = -1.0 / 60.0;  // the next frame is at game time 0
  h.step(1);
  p->scheduleRepeating("Tick", 0.1f, 0.3f);
  std::vector<long> frames;
  for (int f = 1; f <= 80; ++f) {
    const int before = p->ticks;
    h.step(1);
    if (p->ticks != before) frames.push_back(f);
  }
  EXPECT_EQ(frames, (std::vector<long>{6, 24, 42, 60, 78}));
}

TEST_F(Core, SchedulesRunByDueTimeThenInTheOrderMade) {
  Object* a = make("a");
  Object* b = make("b");
  h.step(1);
  h.engine().clock().time = 0;
  probe(a)->schedule("Tick", 0.2f);
  probe(b)->schedule("Tick", 0.1f);
  probe(a)->schedule("Again", 0.1f);
  probe(b)->scheduleRepeating("Tick", 0.05f, 0.1f);
  const auto scheduled = [] {
    std::vector<std::string> out;
    for (const std::string& line : g_log)
      if (line.find("Tick") != std::string::npos || line.find("Again") != std::string::npos)
        out.push_back(line);
    g_log.clear();
    return out;
  };
  g_log.clear();
  h.step(1, 0.25f);  // one frame to 0.25 s: everything due runs in it
  EXPECT_EQ(scheduled(), (std::vector<std::string>{
                             "b:Tick@0.25",   // the repeating one at 0.05,
                             "b:Tick@0.25",   // b's once at 0.1 (made first),
                             "a:Again",       // a's at 0.1,
                             "b:Tick@0.25",   // the repeating one again at 0.15,
                             "a:Tick@0.25",   // a's at 0.2,
                             "b:Tick@0.25"}))  // the repeating one at 0.25
      << "the Tick that Again asks for waits for the next frame";
  h.step(1, 0.01f);
  EXPECT_EQ(scheduled(), (std::vector<std::string>{"a:Tick@0.26"}));
}

// A behaviour made where a destroyed one was asks for its own schedule at
// the same moment: it must not be taken for a request of the gone one.
TEST_F(Core, AScheduleOfAGoneRoleIsNotSharedWithANewOne) {
  h.step(1);
  setGameSpeed(0);
  int ran = 0;
  for (int i = 0; i < 20 && ran == 0; ++i) {
    Object* o = make("p");
    probe(o)->schedule("Tick", 1.0f);
    destroy(o);
    h.step(1);
    Object* q = make("q");
    probe(q)->schedule("Tick", 1.0f);
    setGameSpeed(1);
    h.step(61);
    setGameSpeed(0);
    ran = probe(q)->ticks;
    destroy(q);
    h.step(1);
  }
  EXPECT_EQ(ran, 1);
}

TEST_F(Core, SchedulesEndWithTheirRole) {
  Object* o = make("p");
  h.step(1);
  probe(o)->scheduleRepeating("Tick", 0, 0.1f);
  probe(o)->schedule("Tick", 0.5f);
  EXPECT_EQ(h.world().timers().pendingSchedules(), 2u);
  destroy(o);
  h.step(60);
  EXPECT_EQ(h.world().timers().pendingSchedules(), 0u);
  // An unknown method name is reported, not run.
  Object* q = make("q");
  const int errors = log::errorCount();
  probe(q)->schedule("Nope", 0);
  EXPECT_EQ(log::errorCount(), errors + 1);
}

TEST_F(Core, RepeatedRequestsWhileTimeStandsStillShareOneEntry) {
  Object* o = make("p");
  h.step(1);
  setGameSpeed(0);
  for (int i = 0; i < 500; ++i) {
    probe(o)->schedule("Tick", 1.0f);
    destroy(o, 2.0f);
    h.step(1);
  }
  EXPECT_EQ(h.world().timers().pendingSchedules(), 1u) << "no list growing every frame";
  setGameSpeed(1);
  h.step(61);
  EXPECT_EQ(probe(o)->ticks, 500) << "every request still runs";
  ObjRef r(o);
  h.step(60);
  EXPECT_FALSE(r);
}

TEST_F(Core, RoutinesStepOncePerFrame) {
  Object* o = make("p");
  h.step(1);
  g_log.clear();
  Probe* p = probe(o);
  p->startRoutine(p->Count());
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:routine0"})) << "the first step runs at once";
  h.step(1);
  h.step(1);
  h.step(1);
  h.step(1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:routine1"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:routine2"), 1);
  // A destroyed behaviour's routine stops.
  g_log.clear();
  p->startRoutine(p->Count());
  destroy(o);
  h.step(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:routine0"}));
}

TEST_F(Core, SpawnCopiesTemplatesAndLiveObjects) {
  const Template* t = h.addTemplate("thing", R"({"object": {"name": "thing", "tag": "T",
      "components": [{"type": "Probe", "ticks": 7}],
      "children": [{"name": "arm", "position": [0, 0, 2]}]}})");
  Object* a = spawn(t, {5, 0, 0}, euler(0, 90, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(probe(a)->ticks, 7);
  EXPECT_NEAR(glm::distance(a->child(0)->position(), vec3(7, 0, 0)), 0, 1e-4);
  EXPECT_EQ(a->templateName(), "thing");
  Object* b = spawnCopy(a, {0, 0, 0}, kIdentity);
  EXPECT_EQ(b->childCount(), 1);
  EXPECT_EQ(probe(b)->ticks, 7);
  EXPECT_EQ(h.world().spawnedCounts().at("thing"), 2);
  destroy(a);
  destroy(b);
  h.step();
  EXPECT_EQ(h.world().destroyedCounts().at("thing"), 2);
}

TEST_F(Core, RandomDrawsFollowTheSeed) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 13), b.range(0, 13));
  int lo = 0, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const int v = a.range(3, 9);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 9);
    const float f = a.range(-14.0f, 14.0f);
    ASSERT_GE(f, -14.0f);
    ASSERT_LE(f, 14.0f);
    lo += v == 3;
    hi += v == 8;
  }
  EXPECT_NEAR(lo, 10000 / 6, 150);
  EXPECT_NEAR(hi, 10000 / 6, 150);
}

TEST(Text, NumberFormats) {
  const std::pair<float, const char*> cases[] = {
      {100.0f, "100"}, {-10.0f, "-10"}, {60.0f, "60"}, {0.25f, "0.25"},
      {1.0f / 3.0f, "0.3333333"}, {1234567.0f, "1234567"}, {0.0f, "0"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(floatText(v), text) << v;
  EXPECT_EQ(intText(-1200), "-1200");
}

// A line that would be logged every frame is shown once, then once more at
// exit with its count; different lines are all shown.
TEST(Log, RepeatedLinesAreShownOnceWithACount) {
  log::setQuiet(false);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 1000; ++i) log::error("spawn: no template given (log test)");
  log::warning("another line (log test)");
  log::printRepeats();
  const std::string err = testing::internal::GetCapturedStderr();
  log::setQuiet(true);
  EXPECT_EQ(err,
            "rotorstorm: error: spawn: no template given (log test)\n"
            "rotorstorm: warning: another line (log test)\n"
            "rotorstorm: error: spawn: no template given (log test) (repeated 999 more times)\n");
}

// The session's copy of the log: its header, the lines shown and the debug
// lines, and a note where it reaches its size limit.
TEST(Log, TheCopyHoldsWhatWasShownUpToItsLimit) {
  const std::string path = testing::TempDir() + "log_copy_test.log";
  std::string error;
  ASSERT_TRUE(log::keepCopyIn(path, "header", &error, 200)) << error;
  log::setQuiet(false);
  log::setDebug(true);
  testing::internal::CaptureStderr();
  log::warning("one (copy test)");
  log::debug("two (copy test)");
  for (int i = 0; i < 10; ++i) log::info("line " + std::to_string(i) + " (copy test)");
  testing::internal::GetCapturedStderr();
  log::setDebug(false);
  log::setQuiet(true);
  log::closeCopy();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "header\n"
            "rotorstorm: warning: one (copy test)\n"
            "rotorstorm: debug: two (copy test)\n"
            "rotorstorm: line 0 (copy test)\n"
            "rotorstorm: line 1 (copy test)\n"
            "rotorstorm: line 2 (copy test)\n"
            "rotorstorm: (the log ends here: it reached its size limit)\n");
  EXPECT_FALSE(log::keepCopyIn("/nonexistent/dir/x.log", "header", &error));
  EXPECT_EQ(error, "cannot write the log /nonexistent/dir/x.log: No such file or directory");
}

// Text echoed in messages: control and other odd bytes escaped, cut to a line.
TEST(Text, PrintableEscapesAndCuts) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {std::string("a\0b\n\x1b[2J", 8), "a\\x00b\\x0a\\x1b[2J"},
      {"caf\xc3\xa9", "caf\\xc3\\xa9"},
      {std::string(100, 'x'), std::string(60, 'x') + "..."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out);
}
