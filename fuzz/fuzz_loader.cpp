// Scene and template files from arbitrary bytes: never a crash, only errors.
// Every input is read both as a scene and as a template; what loads is built
// and run for a frame. The mutator changes inputs as JSON trees half of the
// time (deeper nesting, copied lists, extreme numbers, known names), so that
// the fuzzer reaches what byte flips alone rarely do.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "engine/runtime/engine.h"
#include "engine/scene/loader.h"
#include "game/game.h"

using nlohmann::json;

namespace {

rs::Engine& engine() {
  static rs::Engine* e = [] {
    rs::log::setQuiet(true);
    registerGameClasses();
    // The game's assets next to the fuzzer, so that templates and layers resolve.
    std::string err;
    rs::EngineConfig config;
    config.assetsDir = rs::programAssetsDir(&err);
    auto* made = new rs::Engine(config);
    if (config.assetsDir.empty() || !made->init(&err)) {
      std::fprintf(stderr, "fuzz_loader: %s\n", err.c_str());
      std::abort();
    }
    return made;
  }();
  return *e;
}

void loadAndRun(const std::string& text, bool isTemplate) {
  rs::Engine& e = engine();
  rs::Prototype p;
  std::string error;
  if (!rs::Loader(e.assets()).load(text, "fuzz.json", isTemplate, p, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return;
  }
  if (isTemplate)
    e.world().spawn(static_cast<const rs::Template&>(p), rs::vec3(0), rs::kIdentity);
  else
    e.startScene(p);
  e.input().beginFrame();
  e.frame(1.0f / 60.0f);
  e.world().clear();
}

// Every node of a tree, without recursion; false if it is deeper than `maxDepth`.
bool collect(json& root, std::vector<json*>& nodes, size_t maxDepth) {
  std::vector<std::pair<json*, size_t>> stack{{&root, 0}};
  while (!stack.empty() && nodes.size() < 20000) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    if (depth > maxDepth) return false;
    nodes.push_back(n);
    if (n->is_structured())
      for (json& c : *n) stack.push_back({&c, depth + 1});
  }
  return true;
}

const char* const kNames[] = {"box", "turret", "player_heli", "Default", "Player", "Enemy", ".",
                              "a/b", "", "sphere", "capsule", "ring", "cannon", "hud"};
const char* const kKeys[] = {"name", "template", "children", "components", "type", "set",
                             "position", "scale", "count", "repeat_time", "spawn_object",
                             "fieldOfView", "nearClip", "farClip", "referenceSize", "shape", "mesh"};
const double kNumbers[] = {2147483647.0, -1.0, 0.0, 1e-30, 1e38, -1e38, 180.0, 0.5, 65536.0};

void mutateTree(json& n, std::vector<json*>& nodes, std::mt19937& rng) {
  auto pick = [&](size_t count) { return static_cast<size_t>(rng() % count); };
  switch (rng() % 9) {
    case 0: {  // one level of children deeper
      json inner = n;
      n = json{{"name", "w"}, {"children", json::array({inner})}};
      break;
    }
    case 1: {
      json inner = n;
      n = json::array({inner});
      break;
    }
    case 2:  // a list made longer by copies of its items
      if (n.is_array() && !n.empty()) {
        const json item = n[pick(n.size())];
        for (size_t k = 1 + pick(64); k > 0; --k) n.push_back(item);
      }
      break;
    case 3: n = kNumbers[pick(std::size(kNumbers))]; break;
    case 4: n = kNames[pick(std::size(kNames))]; break;
    case 5:
      if (n.is_object() && !n.empty()) n.erase(std::next(n.begin(), static_cast<long>(pick(n.size()))));
      else if (n.is_array() && !n.empty()) n.erase(n.begin() + static_cast<long>(pick(n.size())));
      break;
    case 6: {
      const json kinds[] = {nullptr, true, "x", 5, json::array(), json::object()};
      n = kinds[pick(std::size(kinds))];
      break;
    }
    case 7: n = json(*nodes[pick(nodes.size())]); break;
    case 8:
      if (n.is_object()) n[kKeys[pick(std::size(kKeys))]] = *nodes[pick(nodes.size())];
      break;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  std::mt19937 rng(seed);
  if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  json root = json::parse(data, data + size, nullptr, false);
  std::vector<json*> nodes;
  // Far deeper than the loader takes, yet shallow enough for dump() below.
  if (root.is_discarded() || !collect(root, nodes, 200)) return LLVMFuzzerMutate(data, size, maxSize);
  mutateTree(*nodes[rng() % nodes.size()], nodes, rng);
  const std::string out = root.dump();
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  loadAndRun(text, false);
  loadAndRun(text, true);
  return 0;
}
