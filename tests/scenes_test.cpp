// Every scene the game lists loads and plays for two seconds without a
// logged error: a scene file, template or reference that the game has
// outgrown shows up here first.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "fixture.h"

namespace {

// The names in the game's scene list, read when the tests are listed: a
// scene added to the list gets its test when the tests are next discovered.
std::vector<std::string> listedScenes() {
  std::ifstream in(rs::test::gameAssets() + "/scenes.json");
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> names;
  if (list.is_object() && list.contains("scenes") && list["scenes"].is_array())
    for (const auto& name : list["scenes"])
      if (name.is_string()) names.push_back(name.get<std::string>());
  return names;  // none: gtest reports the suite as never instantiated
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, PlaysTwoSecondsWithoutAnError) {
  rs::test::Headless h(rs::test::gameAssets());
  const int errors = rs::log::errorCount();
  std::string error;
  ASSERT_TRUE(h.loadScene(GetParam(), &error)) << error;
  h.step(120);
  EXPECT_EQ(rs::log::errorCount(), errors) << "errors in " << GetParam() << " (see the log above)";
}

INSTANTIATE_TEST_SUITE_P(Game, EveryScene, ::testing::ValuesIn(listedScenes()),
                         [](const auto& info) { return info.param; });

}  // namespace
