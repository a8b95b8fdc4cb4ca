// Scene and template files: what loads, and the errors that name the fault.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/base/files.h"
#include "engine/scene/loader.h"
#include "fixture.h"

using namespace rs;

namespace {

bool compile(test::Headless& h, const std::string& json, std::string* error, bool isTemplate = false) {
  Prototype p;
  return Loader(h.engine().assets()).load(json, "f.json", isTemplate, p, error);
}

}  // namespace

TEST(Loader, BuildsObjectsComponentsAndReferences) {
  test::Headless h;
  h.scene(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [{"name": "Score", "components": [{"type": "UIText", "text": "0"}]}]},
    {"name": "cam", "tag": "MainCamera", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "main": true, "orthographicSize": 45},
                    {"type": "Spin", "target": "Canvas/Score", "enabled": false}]},
    {"template": "box", "name": "crate1", "position": [5, 0, 0],
     "set": {"MeshPart": {"color": [1, 0, 0]}}}
  ]})");
  Object* cam = h.find("cam");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->tag(), "MainCamera");
  EXPECT_EQ(cam->layer(), 2);
  EXPECT_NEAR(glm::distance(cam->forward(), vec3(1, 0, 0)), 0, 1e-5);
  EXPECT_FLOAT_EQ(cam->get<Camera>()->orthographicSize, 45);
  Spin* spin = cam->get<Spin>();
  EXPECT_FALSE(spin->enabled);
  EXPECT_EQ(spin->target.get(), h.find("Score"));
  Object* crate = h.find("crate1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "crate") << "the template's tag";
  EXPECT_EQ(crate->get<MeshPart>()->material.color, Color(1, 0, 0, 1));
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
    std::string error;
    EXPECT_FALSE(compile(h, json, &error)) << json;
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
  ASSERT_NE(t, nullptr);
  Object* o = spawn(t, vec3(0), kIdentity);
  EXPECT_EQ(o->get<Spin>()->target.get(), o);
  EXPECT_EQ(o->child(0)->get<Spin>()->target.get(), o->child(0));
}

TEST(Loader, ScenesByNameOnly) {
  test::Headless h;
  std::string error;
  EXPECT_TRUE(h.loadScene("first", &error)) << error;
  EXPECT_EQ(h.engine().sceneName(), "first");
  for (const char* bad : {"../first", "a/b", "a\\b", "..", ""}) {
    EXPECT_FALSE(h.loadScene(bad, &error)) << bad;
    EXPECT_NE(error.find("plain identifiers"), std::string::npos) << error;
  }
  EXPECT_FALSE(h.loadScene("broken", &error));
  EXPECT_NE(error.find("broken.json: object 'x': unknown component 'NoSuchThing'"), std::string::npos)
      << error;
  EXPECT_EQ(h.engine().sceneName(), "first") << "a bad scene leaves the current one";
}

TEST(Loader, SceneSwitchesReloadsAndBackgroundLoads) {
  test::Headless h;
  ASSERT_TRUE(h.loadScene("first"));
  loadScene("second");
  EXPECT_NE(h.find("marker"), nullptr) << "the switch waits for the end of the frame";
  h.step();
  EXPECT_EQ(h.engine().sceneName(), "second");
  EXPECT_EQ(h.find("marker")->tag(), "second");
  EXPECT_EQ(h.find("boxed")->position(), vec3(1, 2, 3));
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
  EXPECT_TRUE(bad->failed());
  EXPECT_EQ(h.engine().sceneName(), "first");
}

// Inputs the fuzzer once broke the loader with: each must be refused cleanly.
TEST(Loader, FuzzRegressions) {
  test::Headless h;
  const std::string dir = std::string(RS_TEST_FIXTURES) + "/fuzz/fuzz_loader/";
  for (const char* name : {"number-overflow"}) {
    std::string text, error, why;
    ASSERT_EQ(readRegularFile(dir + name, LoadLimits::kFileBytes, text, why), ReadStatus::Ok) << name;
    EXPECT_FALSE(compile(h, text, &error)) << name;
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  }
}

// A scene that cannot be loaded leaves the title running.
TEST(Loader, TheTitleOutlivesABadSceneRequest) {
  test::Headless h(test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  const int errors = log::errorCount();
  for (const char* bad : {"nothere", "../title", "broken name"}) {
    loadScene(bad);
    h.step(1);
  }
  EXPECT_EQ(log::errorCount(), errors + 3) << "each refusal is reported";
  EXPECT_EQ(h.engine().sceneName(), "title");
  h.step(30);
  EXPECT_NE(h.findAny("Canvas"), nullptr);
}
