// Scene and template files: what loads, and the errors that name the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/api.h"
#include "engine/base/files.h"
#include "engine/input/input_script.h"
#include "engine/scene/loader.h"
#include "fixture.h"

using namespace rs;

namespace {

// Loads a text from memory under the made-up name f.json, which is why expected messages in this
// file start with that name. The prototype is dropped on return and nothing is spawned, so the
// world of `h` stays as it was and one Headless can serve a whole table of cases.
bool compile(test::Headless& h, const std::string& json, std::string* error, bool isTemplate = false) {
  Prototype p;
  return Loader(h.engine().assets()).load(json, "f.json", isTemplate, p, error);
}

}  // namespace

// One scene runs through nested children, a reference by path, a disabled component and a template
// with an override. The objects are then looked up in the world, so loading and spawning are
// checked together.
TEST(Loader, BuildsObjectsComponentsAndReferences) {
  test::Headless h;
  h.scene(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [{"name": "Score", "components": [{"type": "UIText", "text": "0"}]}]},
    {"name": "cam", "tag": "MainCamera", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "main": true, "halfHeight": 45},
                    {"type": "Spin", "target": "Canvas/Score", "enabled": false}]},
    {"template": "box", "name": "crate1", "position": [5, 0, 0],
     "set": {"MeshPart": {"color": [1, 0, 0]}}}
  ]})");
  Object* cam = h.find("cam");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->tag(), "MainCamera");
  // The file gives the layer by name, and the object holds its number. The 2 therefore depends on
  // the place of "Player" in the layer names of the test assets.
  EXPECT_EQ(cam->layer(), 2);
  // A turn of 90 degrees about y takes forward from +z to +x. Sines and cosines leave rounding
  // errors, so the distance between the vectors is compared with a tolerance instead of testing
  // for equality.
  EXPECT_NEAR(glm::distance(cam->forward(), vec3(1, 0, 0)), 0, 1e-5);
  EXPECT_FLOAT_EQ(cam->get<Camera>()->halfHeight, 45);
  Spin* spin = cam->get<Spin>();
  EXPECT_FALSE(spin->enabled);
  // The file wrote the target as the path "Canvas/Score"; after spawning it must be the very
  // object in the world, not merely one with the same name.
  EXPECT_EQ(spin->target.get(), h.find("Score"));
  Object* crate = h.find("crate1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "crate") << "the template's tag";
  // The override lists three numbers, and the alpha that was left out becomes 1.
  EXPECT_EQ(crate->get<MeshPart>()->material.color, Color(1, 0, 0, 1));
  // The override touches the MeshPart alone; the child that the template brings must still be
  // there.
  EXPECT_EQ(crate->child(0)->name(), "lid");
}

TEST(Loader, ErrorsNameFileObjectAndField) {
  test::Headless h;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
       "f.json: object 'a': unknown component 'Nope'"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Camera", "zoom": 1}]}]})",
       "f.json: object 'a': field 'Camera.zoom': unknown field of Camera"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Camera", "main": 3}]}]})",
       "field 'Camera.main': expected true or false, got 3"},
      {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Spin", "target": "a/x"}]}]}]})",
       "object 'a/b': field 'Spin.target': no object 'a/x' in this file"},
      {R"({"objects": [{"name": "a", "components": [{"type": "SoundSource", "played": 3}]}]})",
       "field 'SoundSource.played': files may not set this field"},
      {R"({"objects": [{"template": "nothere", "name": "t"}]})", "missing template 'nothere'"},
      {R"({"objects": [{"template": "../box", "name": "t"}]})", "bad template name '../box'"},
      {R"({"objects": [{"name": "a", "layer": "Sky"}]})", "field 'layer': unknown layer 'Sky'"},
      {R"({"objects": [{"name": "a", "positon": [0, 0, 0]}]})", "object 'a': unknown key 'positon'"},
      {R"({"objects": [{"name": "a", "position": [0, 0]}]})", "field 'position': expected a list of 3 numbers"},
      {R"({"objects": [{"tag": "x"}]})", "every object needs a name"},
      {"{\"objects\": [\n{\"name\": }]}", "f.json: line 2, column 10: not valid JSON"},
      {R"([1, 2])", "expected a JSON object at the top"},
      {R"({"objects": [{"name": "a", "components": [{"type": "UIText", "text": "x", "fontSize": "big"}]}]})",
       "field 'UIText.fontSize': expected a number"},
  };
  for (auto [json, expected] : cases) {
    // A new string for every case, so a message left by the case before cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(compile(h, json, &error)) << json;
    // A search, not a comparison, so a case may leave out the file and object prefix when its
    // point is the rest of the message.
    EXPECT_NE(error.find(expected), std::string::npos) << "got: " << error << "\nwanted: " << expected;
  }
}

TEST(Loader, TemplateCyclesAndSelfReferences) {
  test::Headless h;
  std::string error;
  // A template whose child is an instance of itself.
  EXPECT_EQ(h.engine().assets().addTemplate(
                "loop", R"({"object": {"name": "r", "children": [{"template": "loop"}]}})", &error),
            nullptr);
  EXPECT_NE(error.find("template"), std::string::npos) << error;
  // "." is the template's root; paths start below it.
  const Template* t = h.addTemplate("ok", R"({"object": {"name": "r",
      "components": [{"type": "Spin", "target": "."}],
      "children": [{"name": "arm", "components": [{"type": "Spin", "target": "arm"}]}]}})");
  // Fatal on failure, because the spawn and the lookups below need a real template.
  ASSERT_NE(t, nullptr);
  Object* o = spawn(t, vec3(0), kIdentity);
  // The target must be this spawned root. A reference in a template is carried over to the objects
  // of the instance.
  EXPECT_EQ(o->get<Spin>()->target.get(), o);
  // The path is "arm" and not "r/arm", since the root's own name is no part of a path inside a
  // template.
  EXPECT_EQ(o->child(0)->get<Spin>()->target.get(), o->child(0));
}

TEST(Loader, ScenesByNameOnly) {
  test::Headless h;
  std::string error;
  EXPECT_TRUE(h.loadScene("first", &error)) << error;
  EXPECT_EQ(h.engine().sceneName(), "first");
  // These are refused for their form, so the message speaks of identifiers and not of a missing
  // file. Both kinds of slash are tried, because either can separate folders depending on the
  // platform.
  for (const char* bad : {"../first", "a/b", "a\\b", "..", ""}) {
    EXPECT_FALSE(h.loadScene(bad, &error)) << bad;
    EXPECT_NE(error.find("plain identifiers"), std::string::npos) << error;
  }
  // A well-formed name whose file has a fault inside: the message now comes from the loader and
  // names the scene's file and object.
  EXPECT_FALSE(h.loadScene("broken", &error));
  EXPECT_NE(error.find("broken.json: object 'x': unknown component 'NoSuchThing'"), std::string::npos)
      << error;
  EXPECT_EQ(h.engine().sceneName(), "first") << "a bad scene leaves the current one";
}

TEST(Loader, SceneSwitchesReloadsAndBackgroundLoads) {
  test::Headless h;
  ASSERT_TRUE(h.loadScene("first"));
  // This asks the engine for a switch that happens later, unlike h.loadScene above, whose result
  // is ready on return. A step is needed before the new scene can be examined.
  loadScene("second");
  EXPECT_NE(h.find("marker"), nullptr) << "the switch waits for the end of the frame";
  h.step();
  EXPECT_EQ(h.engine().sceneName(), "second");
  // The first scene has a "marker" too, so its tag, not its presence, proves that the switch took
  // place.
  EXPECT_EQ(h.find("marker")->tag(), "second");
  EXPECT_EQ(h.find("boxed")->position(), vec3(1, 2, 3));
  // Moved away from where the file puts it, so that a reload which kept the old object would show
  // up as 9, 9, 9.
  h.find("boxed")->setPosition({9, 9, 9});
  reloadScene();
  h.step();
  EXPECT_EQ(h.find("boxed")->position(), vec3(1, 2, 3)) << "a fresh copy of the scene";

  auto load = loadSceneInBackground("first");
  h.step();  // headless runs wait for the worker at the end of the frame
  EXPECT_TRUE(sceneLoadDone(load));
  EXPECT_EQ(h.engine().sceneName(), "first");

  auto bad = loadSceneInBackground("broken");
  h.step();
  // The failure is reported through the handle, and the scene that was running stays current.
  EXPECT_TRUE(bad->failed());
  EXPECT_EQ(h.engine().sceneName(), "first");
}

// Inputs the fuzzer once broke the loader with: each must be refused cleanly.
TEST(Loader, FuzzRegressions) {
  test::Headless h;
  const std::string dir = std::string(RS_TEST_FIXTURES) + "/fuzz/fuzz_loader/";
  const std::pair<const char*, const char*> cases[] = {
      {"number-overflow", "not valid JSON"},
      {"deep-value", "f.json: line 1, column 101: nested deeper than 64 levels"},
      {"deep-children", "nested deeper than 64 levels"},
      {"name-of-wrong-type", "f.json: object '?': unknown key 'oops'"},
  };
  for (const auto& [name, expected] : cases) {
    std::string text, error, why;
    // Fatal unless the file was read, so that a missing or oversized sample is not mistaken for
    // one the loader refused. The reader's complaint goes to `why`, which leaves `error` to the
    // loader alone.
    ASSERT_EQ(readRegularFile(dir + name, LoadLimits::kFileBytes, text, why), ReadStatus::Ok) << name;
    EXPECT_FALSE(compile(h, text, &error)) << name;
    EXPECT_NE(error.find(expected), std::string::npos) << name << ": " << error;
  }
}

// A scene that cannot be loaded leaves the title running.
TEST(Loader, TheTitleOutlivesABadSceneRequest) {
  test::Headless h(test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  // Counted after the title has loaded, so the check below measures just the errors added by the
  // three requests, whatever was logged earlier.
  const int errors = log::errorCount();
  for (const char* bad : {"nothere", "../title", "broken name"}) {
    loadScene(bad);
    // A request is dealt with at the end of a frame, so every bad name gets a frame of its own and
    // its own report.
    h.step(1);
  }
  EXPECT_EQ(log::errorCount(), errors + 3) << "each refusal is reported";
  EXPECT_EQ(h.engine().sceneName(), "title");
  // Half a minute is not needed: a few more frames show that the title still steps after the
  // refusals, with its canvas in place.
  h.step(30);
  EXPECT_NE(h.findAny("Canvas"), nullptr);
}

namespace {

// Joins `n` copies of `s`; zero copies give an empty text. The space is reserved up front because
// callers ask for as many as 100000 copies.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Children `depth` levels deep, written without recursion.
std::string deepChildren(size_t depth) {
  // All openers come first, then as many closers. Depth 2 gives two objects named "a", one inside
  // the other, the inner with an empty list of children. Each step of depth adds two JSON levels,
  // one for the object and one for its list.
  return "{\"objects\": [" + repeat("{\"name\": \"a\", \"children\": [", depth) +
         repeat("]}", depth) + "]}";
}

}  // namespace

// Files built to exhaust the stack, the memory or the time are refused
// before the work grows, with the file, the place and the limit named.
TEST(Loader, HostileFilesStayWithinLimits) {
  test::Headless h;
  // Templates of ten instances of the one below, eight levels: 10^8 objects.
  std::string error;
  ASSERT_NE(h.engine().assets().addTemplate("t0", R"({"object": {"name": "leaf"}})", &error), nullptr);
  // With its root, t1 holds 1 + 10 = 11 objects, t2 111, t3 1111 and t4 11111. t5 would hold
  // 111111, past the limit of 20000, so the loop ends at the first level that must fail.
  for (int level = 1; level <= 5; ++level) {
    std::string name = "t", below = "t";
    name += std::to_string(level);
    below += std::to_string(level - 1);
    // Nine instances with a comma after them and a tenth without, since JSON allows no comma
    // before the closing bracket.
    const std::string text = "{\"object\": {\"name\": \"n\", \"children\": [" +
                             repeat("{\"template\": \"" + below + "\"},", 9) + "{\"template\": \"" +
                             below + "\"}]}}";
    const Template* t = h.engine().assets().addTemplate(name, text, &error);
    EXPECT_EQ(t != nullptr, level < 5) << level;
  }
  // `error` still holds the message of the last round. The first t4 inside t5 brings the count to
  // 11112 and fits; the second would make it 22223, so the fault is placed at a child t4 of the
  // root 'n'.
  EXPECT_NE(error.find("t5.json: object 'n/t4': field 'template': more than 20000 objects"), std::string::npos)
      << error;
  // Column 851 follows from the text: the head of 13 characters opens 2 levels, and every child of
  // 27 characters opens 2 more. After 31 children, 64 levels are open at column 13 + 31 * 27 =
  // 850, and the next brace is one too many. The case with four t4 instances relies on the
  // templates added above.
  const std::pair<std::string, std::string> cases[] = {
      {deepChildren(20000), "f.json: line 1, column 851: nested deeper than 64 levels"},
      {deepChildren(10000), "nested deeper than 64 levels"},
      {R"({"objects": [{"name": "a", "components": [{"type": "UIText", "text": )" +
           repeat("[", 100000) + repeat("]", 100000) + "}]}]}",
       "nested deeper than 64 levels"},
      {R"({"objects": [{"name": ")" + std::string(70000, 'x') + "\"}]}", "a text longer than 65536 bytes"},
      {R"({"objects": [{"name": "a", "position": [)" + repeat("0,", 70000) + "0]}]}",
       "a list or object of more than 65536 items"},
      {R"({"objects": [)" + repeat(R"({"template": "t4"},)", 3) + R"({"template": "t4"}]})",
       "field 'template': more than 20000 objects in one file"},
      // Wrong types give our message, not the JSON library's.
      {R"({"objects": [{"name": 5, "bogus": 1}]})", "f.json: object '?': unknown key 'bogus'"},
      {R"({"objects": [{"template": "box", "name": [1]}]})", "object 'box': field 'name': expected a text"},
      // Names echoed in messages are escaped and cut to a line.
      {R"({"objects": [{"name": "a\u0000b\nc", "bogus": 1}]})", "object 'a\\x00b\\x0ac': unknown key"},
      {R"({"objects": [{"name": "a", ")" + std::string(5000, 'k') + R"(": 1}]})",
       "unknown key '" + std::string(60, 'k') + "...'"},
  };
  for (const auto& [json, expected] : cases) {
    // Some of these texts run to hundreds of thousands of bytes, so a failure prints just the
    // start.
    EXPECT_FALSE(compile(h, json, &error)) << json.substr(0, 80);
    EXPECT_NE(error.find(expected), std::string::npos) << "got: " << error << "\nwanted: " << expected;
    // The message must stay short and on one line however long the input is, even where it quotes
    // a name holding a zero byte or a line break.
    EXPECT_LT(error.size(), 400u) << error;
    EXPECT_EQ(error.find('\0'), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Reference resolution is linear: a file of many objects, each pointing at
// the one before, loads (this took minutes when every lookup scanned the file).
TEST(Loader, ManyReferencesLoad) {
  test::Headless h;
  std::string objects;
  // Below the limit of 20000 objects in a file, so the load is expected to succeed.
  const int n = 15000;
  for (int i = 0; i < n; ++i)
    objects += std::string(i ? "," : "") + "{\"name\": \"o" + std::to_string(i) +
               "\", \"components\": [{\"type\": \"Spin\", \"target\": \"o" +
               std::to_string(i ? i - 1 : 0) + "\"}]}";
  // The loader is called directly here because compile() throws the prototype away, and this test
  // looks inside it.
  Prototype p;
  std::string error;
  ASSERT_TRUE(Loader(h.engine().assets()).load("{\"objects\": [" + objects + "]}", "f.json", false, p, &error))
      << error;
  ASSERT_EQ(p.objects.size(), static_cast<size_t>(n));
  // References are kept as object numbers in file order. The last object, o14999, points at
  // o14998, which is n - 2. std::get throws if the value is of another kind.
  EXPECT_EQ(std::get<ObjIndex>(p.objects[n - 1].components[0].values[0].value).index, n - 2);
}

// Values the systems cannot take are refused with file, object and field
// named, not loaded to misbehave later.
TEST(Loader, ValuesOutsideTheirBoundsAreRefused) {
  test::Headless h;
  // Wraps the text in a file with a single object 'a'. The text may hold several components
  // separated by commas, as the last check of this test does.
  const auto one = [](const std::string& component) {
    return R"({"objects": [{"name": "a", "components": [)" + component + "]}]}";
  };
  // Limits are tried at the edge as well as beyond it: a field of view of exactly 0 or 180 is
  // refused, and so is a nearClip equal to farClip. The case with nearClip 5000 sets no farClip,
  // so it is measured against the default.
  const std::pair<std::string, std::string> cases[] = {
      {one(R"({"type": "Collider", "shape": "cube"})"),
       "f.json: object 'a': field 'Collider.shape': unknown value 'cube' (one of box|sphere|capsule)"},
      {one(R"({"type": "MeshPart", "mesh": "teapot"})"), "field 'MeshPart.mesh': unknown value 'teapot'"},
      {one(R"({"type": "Collider", "size": [1, -1, 1]})"), "field 'Collider.size': must be at least 0, got -1"},
      {one(R"({"type": "Collider", "radius": -0.5})"), "field 'Collider.radius': must be at least 0, got -0.5"},
      {one(R"({"type": "MeshPart", "size": [-2, 1, 1]})"), "field 'MeshPart.size': must be at least 0"},
      {one(R"({"type": "Camera", "fieldOfView": 0})"), "field 'Camera.fieldOfView': must be between 0 and 180, got 0"},
      {one(R"({"type": "Camera", "fieldOfView": 180})"), "must be between 0 and 180, got 180"},
      {one(R"({"type": "Camera", "nearClip": 10, "farClip": 10})"),
       "field 'Camera.nearClip': must be below farClip (10 is not below 10)"},
      {one(R"({"type": "Camera", "nearClip": 5000})"), "must be below farClip (5000 is not below"},
      {one(R"({"type": "Camera", "nearClip": 0})"), "field 'Camera.nearClip': must be above 0, got 0"},
      {one(R"({"type": "Canvas", "referenceSize": [0, 720]})"), "field 'Canvas.referenceSize': must be above 0, got 0"},
      {one(R"({"type": "ParticleBurst", "count": 2147483647})"),
       "field 'ParticleBurst.count': must be from 0 to 10000, got 2147483647"},
      {one(R"({"type": "UIImage", "shape": "star"})"), "field 'UIImage.shape': unknown value 'star'"},
      {one(R"({"type": "UIText", "align": "justify"})"), "field 'UIText.align': unknown value 'justify'"},
      {one(R"({"type": "flock_script", "repeat_time": 1e-30})"),
       "field 'flock_script.repeat_time': must be from 0.01 to 1000000, got 1e-30"},
  };
  for (const auto& [json, expected] : cases) {
    std::string error;
    EXPECT_FALSE(compile(h, json, &error)) << json;
    EXPECT_NE(error.find(expected), std::string::npos) << "got: " << error << "\nwanted: " << expected;
  }
  // The edges that are allowed.
  std::string error;
  // The other side of the same limits: just under 180 degrees, a near plane slightly below the far
  // one, the largest particle count, and a size of zero, which "at least 0" admits.
  EXPECT_TRUE(compile(h, one(R"({"type": "Camera", "fieldOfView": 179.5, "nearClip": 0.01, "farClip": 0.02},
                               {"type": "ParticleBurst", "count": 10000}, {"type": "Collider", "size": [0, 0, 0]})"),
                      &error))
      << error;
}

// The assets folder's own lists: the scene list and the layer names.
TEST(Assets, BadSceneListsAndLayerFilesAreRefused) {
  const std::string dir = testing::TempDir() + "rs_assets_lists";
  std::filesystem::create_directories(dir);
  // Paired with the bad layer files, so that the layers are the one thing wrong in those cases.
  const std::string goodList = R"({"scenes": ["first"]})";
  struct Case {
    std::string layers, list, expected;
  };
  // An empty `layers` means that no layers.json is written. Layers are numbered from 0, so the
  // empty second name is reported as layer 1. In the nested list every bracket is one level, so
  // the 65th character is the first past the limit of 64.
  const Case cases[] = {
      {"", R"({"scenes": []})", "scenes.json: the scene list is empty"},
      {"", R"({"scenes": ["a/b"]})", "scenes.json: bad scene name \"a/b\""},
      {"", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
       "scenes.json: line 1, column 65: nested deeper than 64 levels"},
      {R"({"layers": ["Default", ""]})", goodList, "layers.json: layer 1 has an empty name"},
      {R"({"layers": ["Default", "Sky", "Sky"]})", goodList, "layers.json: layer 'Sky' is named twice"},
      {R"({"layers": ["Default"], "meet": {}})", goodList, "layers.json: unknown key 'meet'"},
      {R"({"layers": ["Default"], "meets": {"Default": ["Sky"]}})", goodList,
       "layers.json: \"meets\".Default: unknown layer \"Sky\""},
  };
  for (const Case& c : cases) {
    // The folder can outlive a run, and a layers.json left from an earlier case or run could fail
    // first and hide the fault in the scene list.
    std::filesystem::remove(dir + "/layers.json");
    if (!c.layers.empty()) std::ofstream(dir + "/layers.json") << c.layers;
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before init() reads it.
    std::ofstream(dir + "/scenes.json") << c.list;
    Assets assets(dir);
    std::string error;
    EXPECT_FALSE(assets.init(&error)) << c.layers << c.list;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error << "\nwanted: " << c.expected;
  }
}

// Names from outside (a scene asked for by name, bytes of an input script)
// are echoed cut to a line and escaped.
TEST(Loader, EchoedNamesAreCutAndEscaped) {
  test::Headless h;
  std::string error;
  EXPECT_EQ(h.engine().assets().loadScene("a\nb\x01" + std::string(500, 'z'), &error), nullptr);
  EXPECT_NE(error.find("bad scene name 'a\\x0ab\\x01zzz"), std::string::npos) << error;
  EXPECT_LT(error.size(), 160u) << error;
  InputScript script;
  // The length is given because the text holds a zero byte: without it the string would end after
  // the 10 bytes before that zero, not at 17, and the zero would never reach the parser.
  EXPECT_FALSE(script.parse(std::string("1 key \x1b[2J\0 down\n", 17), "in.txt", &error));
  // Compared whole, which shows that the zero byte is echoed as \x00 and that the quoted word ends
  // at the space after it.
  EXPECT_EQ(error, "in.txt:1: unknown key \"\\x1b[2J\\x00\"");
  EXPECT_FALSE(script.parse("1 " + std::string(10000, 'v') + "\n", "in.txt", &error));
  EXPECT_LT(error.size(), 100u) << error;
}
