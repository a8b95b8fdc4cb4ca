// Assets: the folder of scene and template files, the layer names, the scene
// list, and the templates loaded so far (each file is read once).
//
//   assets/layers.json          layer names and which layers meet
//   assets/scenes.json          {"scenes": ["title", "loading", ...]}: index order
//   assets/scenes/NAME.json     a scene
//   assets/templates/NAME.json  an object template
//
// Names of scenes and templates are plain identifiers: a name with '/', '\\'
// or ".." is refused, so no path outside the folder is ever opened.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/objects/prototype.h"

namespace rs {

struct Layers {
  std::string names[32];
  uint32_t meets[32] = {};  // bit j of meets[i]: layers i and j collide or touch
  int find(std::string_view name) const;  // -1 when unknown
  bool collide(int a, int b) const { return (meets[a] >> b) & 1u; }
  // Every layer meets every other (tests without a layer file).
  static Layers all();
};

bool validAssetName(std::string_view name);

class Assets {
 public:
  explicit Assets(std::string dir);
  const std::string& dir() const { return dir_; }

  // Reads layers.json and scenes.json; false with a message on a bad file.
  bool init(std::string* error);
  const Layers& layers() const { return layers_; }
  const std::vector<std::string>& sceneList() const { return scenes_; }
  int sceneIndex(std::string_view name) const;  // -1 when not listed

  // A template by name, loaded and checked on first use. Thread-safe, so a
  // background scene load can pull templates in.
  const Template* findTemplate(const std::string& name, std::string* error);
  // Reads and checks a scene file (any thread).
  std::shared_ptr<Prototype> loadScene(const std::string& name, std::string* error);
  // Makes a template from text (tests, tools).
  const Template* addTemplate(const std::string& name, const std::string& json, std::string* error);

 private:
  std::string dir_;
  Layers layers_ = Layers::all();
  std::vector<std::string> scenes_;
  std::recursive_mutex mutex_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::vector<std::string> loading_;  // templates being loaded (cycle check)
  friend class Loader;
};

}  // namespace rs
