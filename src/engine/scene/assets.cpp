/*
 * Reads layer names, the scene list, templates and scenes from JSON files under one folder. init
 * loads the layer file, if there is one, and the scene list; findTemplate and loadScene read
 * single files on demand and hand the text to Loader together with this object. Templates are kept
 * by name in templates_ under mutex_, while a scene is built anew on each call. Failures come back
 * as false or null with the reason in *error, so error must point to a string.
 */
#include "engine/scene/assets.h"

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/scene/loader.h"

namespace rs {

using nlohmann::json;

// Unused slots hold empty names and are skipped, so looking up "" gives -1 and not the first free
// slot.
int Layers::find(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

// Only layer 0 gets a name, but all 32 masks are full.
Layers Layers::all() {
  Layers l;
  l.names[0] = "Default";
  for (uint32_t& m : l.meets) m = 0xffffffffu;
  return l;
}

bool validAssetName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  // The cast matters: isalnum is undefined for a negative char, which bytes from 0x80 up can be.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

Assets::Assets(std::string dir) : dir_(std::move(dir)) {}

static bool parseLayers(const std::string& text, const std::string& file, Layers& out,
                        std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = file + ": " + what;
    return false;
  };
  std::string why;
  if (!checkJsonShape(text, &why)) return fail(why);
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "layers" && it.key() != "meets" && it.key() != "comment")
      return fail("unknown key '" + printable(it.key()) + "' (layers, meets, comment)");
  // Filled apart from out, which is assigned only at the end, so a bad file leaves the caller's
  // layers as they were. The masks start at zero: a file without "meets" gives layers that meet
  // nothing, unlike Layers::all().
  Layers l;
  const json& names = j.value("layers", json());
  if (!names.is_array() || names.empty() || names.size() > 32)
    return fail("\"layers\" must be a list of 1 to 32 names");
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) return fail("layer " + std::to_string(i) + " is not a name");
    const std::string name = names[i].get<std::string>();
    if (name.empty()) return fail("layer " + std::to_string(i) + " has an empty name");
    if (l.find(name) >= 0) return fail("layer '" + printable(name) + "' is named twice");
    l.names[i] = name;
  }
  const json& meets = j.value("meets", json::object());
  if (!meets.is_object()) return fail("\"meets\" must map a layer to the layers it meets");
  for (auto it = meets.begin(); it != meets.end(); ++it) {
    const int a = l.find(it.key());
    if (a < 0) return fail("\"meets\": unknown layer '" + printable(it.key()) + "'");
    if (!it.value().is_array()) return fail("\"meets\"." + printable(it.key()) + " must be a list");
    for (const json& n : it.value()) {
      const int b = n.is_string() ? l.find(n.get<std::string>()) : -1;
      if (b < 0)
        return fail("\"meets\"." + printable(it.key()) + ": unknown layer " + printable(n.dump()));
      // Set both ways, so listing a pair from one side is enough. With a = 1 and b = 3, meets[1]
      // gains bit 3 (value 8) and meets[3] gains bit 1 (value 2).
      l.meets[a] |= 1u << b;
      l.meets[b] |= 1u << a;
    }
  }
  out = l;
  return true;
}

// Reads an assets file; a missing one is an error unless `optional`.
static ReadStatus readAsset(const std::string& file, bool optional, std::string& text,
                            std::string* error) {
  std::string why;
  const ReadStatus status = readRegularFile(file, LoadLimits::kFileBytes, text, why);
  if (status == ReadStatus::Failed) *error = file + ": " + why;
  if (status == ReadStatus::Missing && !optional) *error = file + ": no such file";
  return status;
}

bool Assets::init(std::string* error) {
  std::string text, why;
  const std::string layersFile = dir_ + "/layers.json";
  switch (readAsset(layersFile, true, text, error)) {
    case ReadStatus::Ok:
      if (!parseLayers(text, layersFile, layers_, error)) return false;
      break;
    // Without a layer file layers_ keeps what it held, which is Layers::all() on a first init.
    case ReadStatus::Missing: break;
    case ReadStatus::Failed: return false;
  }
  const std::string listFile = dir_ + "/scenes.json";
  if (readAsset(listFile, false, text, error) != ReadStatus::Ok) {
    *error += " (cannot read the scene list)";
    return false;
  }
  if (!checkJsonShape(text, &why)) {
    *error = listFile + ": " + why;
    return false;
  }
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    *error = listFile + ": expected {\"scenes\": [names...]}";
    return false;
  }
  // The first scene is where the game starts and where Escape goes back to.
  if (j["scenes"].empty()) {
    *error = listFile + ": the scene list is empty (the first scene is where the game starts)";
    return false;
  }
  scenes_.clear();
  for (const json& n : j["scenes"]) {
    if (!n.is_string() || !validAssetName(n.get<std::string>())) {
      *error = listFile + ": bad scene name " + printable(n.dump());
      return false;
    }
    scenes_.push_back(n.get<std::string>());
  }
  return true;
}

// The index is the place in scenes.json; a name listed twice gives its first place.
int Assets::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i] == name) return static_cast<int>(i);
  return -1;
}

const Template* Assets::findTemplate(const std::string& name, std::string* error) {
  // Loading a template can come back here on the same thread for one used inside it, so the mutex
  // is recursive. Other threads wait until the outermost load ends, so loading_ holds one thread's
  // chain.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  if (!validAssetName(name)) {
    *error = "bad template name '" + printable(name) + "'";
    return nullptr;
  }
  if (loading_.size() >= LoadLimits::kTemplateDepth) {
    *error = "templates used inside templates more than " +
             std::to_string(LoadLimits::kTemplateDepth) + " deep (" + loading_.front() + " -> ... -> " +
             name + ")";
    return nullptr;
  }
  // If a uses b and b uses a, loading_ is [a, b] when a is asked for again, and the message reads
  // a -> b -> a.
  for (const std::string& l : loading_)
    if (l == name) {
      std::string chain;
      for (const std::string& n : loading_) chain += n + " -> ";
      *error = "template cycle: " + chain + name;
      return nullptr;
    }
  const std::string file = dir_ + "/templates/" + name + ".json";
  std::string text, why;
  switch (readRegularFile(file, LoadLimits::kFileBytes, text, why)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: *error = "missing template '" + name + "' (" + file + ")"; return nullptr;
    case ReadStatus::Failed: *error = file + ": " + why; return nullptr;
  }
  loading_.push_back(name);
  auto t = std::make_unique<Template>();
  t->name = name;
  const bool ok = Loader(*this).load(text, file, true, *t, error);
  // Popped on failure too, or a later request for this name would be taken for a cycle. A failed
  // template is not kept, so the next request reads the file again.
  loading_.pop_back();
  if (!ok) return nullptr;
  return (templates_[name] = std::move(t)).get();
}

// The name is not checked, as no file is opened by it. Text under a name already held replaces and
// destroys that Template, so pointers handed out for it earlier end here.
const Template* Assets::addTemplate(const std::string& name, const std::string& text,
                                    std::string* error) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto t = std::make_unique<Template>();
  t->name = name;
  if (!Loader(*this).load(text, name + ".json", true, *t, error)) return nullptr;
  return (templates_[name] = std::move(t)).get();
}

// Takes no lock of its own, as it uses only dir_ and local data here. The Prototype is not kept,
// so the caller's pointer decides how long it lives.
std::shared_ptr<Prototype> Assets::loadScene(const std::string& name, std::string* error) {
  if (!validAssetName(name)) {
    *error = "bad scene name '" + printable(name) + "': scene names are plain identifiers";
    return nullptr;
  }
  const std::string file = dir_ + "/scenes/" + name + ".json";
  std::string text, why;
  switch (readRegularFile(file, LoadLimits::kFileBytes, text, why)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: *error = "missing scene '" + name + "' (" + file + ")"; return nullptr;
    case ReadStatus::Failed: *error = file + ": " + why; return nullptr;
  }
  auto p = std::make_shared<Prototype>();
  p->name = name;
  if (!Loader(*this).load(text, file, false, *p, error)) return nullptr;
  return p;
}

}  // namespace rs
