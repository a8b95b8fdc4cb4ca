/*
 * Turns the JSON text of a scene or template into a flat Prototype, or into one error message.
 * Loader::load bounds the raw text, parses it and hands the tree to a Compiler that serves that
 * one file. The Compiler works in two passes: the first appends objects, parents before children,
 * and queues their component fields; the second converts those fields once every object has its
 * final index, so a reference may point forward in the file. The caller's prototype is written
 * only after both passes succeed.
 */
#include "engine/scene/loader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/objects/registry.h"

namespace rs {

using nlohmann::json;

namespace {

std::string linePlace(const std::string& text, size_t at) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A JSON value in a message: at most a line.
std::string shown(const json& v) { return printable(v.dump()); }

}  // namespace

// Keeps its own flat stack of counters, so deep nesting costs no call stack before the limit is
// seen. It only measures: mismatched or unclosed brackets pass here and are left for json::parse
// to report.
bool checkJsonShape(const std::string& text, std::string* error) {
  size_t items[LoadLimits::kDepth];  // commas seen in each open list or object
  int depth = 0;
  auto fail = [&](size_t at, const std::string& what) {
    *error = linePlace(text, at) + ": " + what;
    return false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"': {
        const size_t start = i++;
        // Stops on the closing quote. A backslash skips the byte after it, so an escaped quote
        // does not end the text, and brackets or commas inside a text never reach the cases below.
        for (; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        if (i - start - 1 > LoadLimits::kStringBytes)
          return fail(start, "a text longer than " + std::to_string(LoadLimits::kStringBytes) +
                                 " bytes");
        break;
      }
      case '[':
      case '{':
        // Must come before the write: depth is also the next slot in items, which has kDepth of
        // them.
        if (depth == LoadLimits::kDepth)
          return fail(i, "nested deeper than " + std::to_string(LoadLimits::kDepth) + " levels");
        items[depth++] = 0;
        break;
      case ']':
      case '}':
        // A closing bracket with nothing open is ignored, so depth cannot go negative and index
        // before the array.
        if (depth > 0) --depth;
        break;
      case ',':
        // n commas separate n + 1 items, so with a limit of 65536 the 65535th comma passes and the
        // 65536th fails.
        if (depth > 0 && ++items[depth - 1] >= LoadLimits::kListLength)
          return fail(i, "a list or object of more than " +
                             std::to_string(LoadLimits::kListLength) + " items");
        break;
      default: break;
    }
  }
  return true;
}

namespace {

// Thrown by Compiler::fail from any depth of the tree walk and turned into the error text by
// Loader::load.
struct LoadError {
  std::string message;
};

// Where a message points: the object's path and, when set, the field.
struct Place {
  std::string path;
  std::string field;
};

// Use one Compiler per file and call one compile method on it once: pending_, children_ and
// isTemplate_ are never reset. After a failure `out` holds a half-built list and must be dropped,
// as Loader::load does.
class Compiler {
 public:
  Compiler(Assets& assets, const std::string& file, Prototype& out)
      : assets_(assets), file_(file), out_(out) {}

  void compileScene(const json& root) {
    checkKeys(root, {"objects", "comment"}, "");
    // The conditional mixes an element with a temporary, so `objs` is a copy that lives until this
    // function ends. The queued fields point into that copy, which is why resolveFields has to run
    // before returning.
    const json& objs = root.contains("objects") ? root["objects"] : json();
    if (!objs.is_array()) fail({"", ""}, "a scene file needs \"objects\": [...]");
    for (const json& o : objs) addObject(o, -1, "");
    resolveFields();
  }

  void compileTemplate(const json& root) {
    checkKeys(root, {"object", "comment"}, "");
    if (!root.contains("object") || !root["object"].is_object())
      fail({"", ""}, "a template file needs \"object\": {...}");
    // Set before any field is resolved, because resolvePath starts from a different object in a
    // template.
    isTemplate_ = true;
    addObject(root["object"], -1, "");
    resolveFields();
  }

 private:
  // Holds indexes rather than pointers for the object and component, since both vectors grow while
  // the tree is walked. `fields` does point into the JSON tree, which must therefore stay alive
  // and unchanged until resolveFields is done.
  struct Pending {  // component fields waiting for every object to exist
    int object;
    int component;
    const json* fields;
    std::string path;
  };

  // Being noreturn, it lets functions that return a value end in a call to it. Names from the file
  // are passed through printable, with 200 and 100 as limits, before they enter the message.
  [[noreturn]] void fail(const Place& at, const std::string& what) const {
    std::string m = file_;
    if (!at.path.empty()) m += ": object '" + printable(at.path, 200) + "'";
    if (!at.field.empty()) m += ": field '" + printable(at.field, 100) + "'";
    throw LoadError{m + ": " + what};
  }

  // Also establishes that `j` is an object, so callers can go on to look up keys in it.
  void checkKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path) {
    if (!j.is_object()) fail({path, ""}, "expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || it.key() == a;
      if (!ok) fail({path, ""}, "unknown key '" + printable(it.key()) + "'");
    }
  }

  static std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // The object's name for messages, whatever the file put there.
  static std::string nameOf(const json& j, const std::string& fallback) {
    const auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
  }

  // Objects so far plus `more` must stay within the limit.
  void reserveObjects(size_t more, const Place& at) const {
    if (out_.objects.size() + more > LoadLimits::kObjects)
      fail(at, "more than " + std::to_string(LoadLimits::kObjects) +
                   " objects in one file (templates counted with their objects)");
  }

  float number(const json& v, const Place& at) const {
    if (!v.is_number()) fail(at, "expected a number, got " + shown(v));
    const double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is a valid double but has no finite float value.
    if (!std::isfinite(d) || std::abs(d) > 3.4e38) fail(at, "number out of range: " + shown(v));
    return static_cast<float>(d);
  }

  template <int N>
  glm::vec<N, float> vector(const json& v, const Place& at) const {
    if (!v.is_array() || v.size() != N)
      fail(at, "expected a list of " + std::to_string(N) + " numbers, got " + shown(v));
    glm::vec<N, float> r;
    for (int i = 0; i < N; ++i) r[i] = number(v[i], at);
    return r;
  }

  quat rotation(const json& v, const Place& at) const {
    if (v.is_array() && v.size() == 3) return euler(vector<3>(v, at));
    if (v.is_array() && v.size() == 4) {
      const vec4 q = vector<4>(v, at);
      // The file gives x, y, z, w while the quat constructor takes w first.
      const quat r(q.w, q.x, q.y, q.z);
      // Normalizing divides by the length, so a length near zero has to be refused first. Other
      // lengths are accepted: [0, 0, 0, 2] becomes the identity rotation.
      if (glm::length(r) < 1e-6f) fail(at, "a zero quaternion is no rotation");
      return glm::normalize(r);
    }
    fail(at, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w], got " + shown(v));
  }

  // Accepts either a layer number or a name known to the assets; a mask field sends each of its
  // list items through here too.
  int layer(const json& v, const Place& at) const {
    if (v.is_number_integer()) {
      const long long l = v.get<long long>();
      if (l < 0 || l > 31) fail(at, "layer must be 0 to 31");
      return static_cast<int>(l);
    }
    if (v.is_string()) {
      const int l = assets_.layers().find(v.get<std::string>());
      if (l < 0) fail(at, "unknown layer '" + printable(v.get<std::string>()) + "'");
      return l;
    }
    fail(at, "expected a layer name, got " + shown(v));
  }

  // Name, tag, layer, activity and placement: shared by plain objects and
  // template instances (where they override the template's root).
  void applyCommon(const json& j, ObjectDesc& d, const std::string& path) {
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail({path, "name"}, "expected a text");
      d.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail({path, "tag"}, "expected a text");
      d.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) d.layer = layer(j["layer"], {path, "layer"});
    if (j.contains("on")) {
      if (!j["on"].is_boolean()) fail({path, "on"}, "expected true or false");
      d.on = j["on"].get<bool>();
    }
    if (j.contains("position")) d.position = vector<3>(j["position"], {path, "position"});
    if (j.contains("rotation")) d.rotation = rotation(j["rotation"], {path, "rotation"});
    if (j.contains("scale")) {
      const json& s = j["scale"];
      // A single number scales all three axes alike: 2 gives (2, 2, 2).
      d.scale = s.is_number() ? vec3(number(s, {path, "scale"})) : vector<3>(s, {path, "scale"});
    }
  }

  // Appends `j` and then, depth first, its children, so a parent's index is always lower than its
  // children's. Anything with a "template" key goes to addInstance, which accepts a different set
  // of keys.
  void addObject(const json& j, int parent, const std::string& parentPath) {
    if (!j.is_object()) fail({parentPath, ""}, "expected an object, got " + shown(j));
    if (j.contains("template")) {
      addInstance(j, parent, parentPath);
      return;
    }
    // The name has not been checked yet, so the message path falls back to "?" when it is absent
    // or not a text.
    checkKeys(j, {"name", "tag", "layer", "on", "position", "rotation", "scale", "components",
                  "children", "comment"},
              join(parentPath, nameOf(j, "?")));
    reserveObjects(1, {join(parentPath, nameOf(j, "?")), ""});
    const int index = static_cast<int>(out_.objects.size());
    // Takes the slot at `index` now; the finished description is moved into it below, before the
    // children are appended.
    out_.objects.emplace_back();
    ObjectDesc d;
    d.parent = parent;
    if (!j.contains("name") || !j["name"].is_string())
      fail({join(parentPath, "?"), "name"}, "every object needs a name");
    const std::string path = join(parentPath, j["name"].get<std::string>());
    applyCommon(j, d, path);
    if (j.contains("components")) {
      const json& comps = j["components"];
      if (!comps.is_array()) fail({path, "components"}, "expected a list");
      for (const json& c : comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail({path, "components"}, "each component needs a \"type\"");
        const std::string type = c["type"].get<std::string>();
        const ClassInfo* cls = registry().find(type);
        // A class without a create function cannot be a component: checkOrder, for one, calls
        // create to read default values.
        if (!cls || !cls->create) fail({path, ""}, "unknown component '" + printable(type) + "'");
        ComponentDesc cd;
        cd.cls = cls;
        // Queued before the push, so the current size is the index the new component will get.
        // Only the type is settled here; the fields may name objects that come later.
        pending_.push_back({index, static_cast<int>(d.components.size()), &c, path});
        d.components.push_back(std::move(cd));
      }
    }
    // Must precede addChildren, which appends to the same vector.
    out_.objects[index] = std::move(d);
    addChildren(j, index, path);
  }

  void addChildren(const json& j, int index, const std::string& path) {
    if (!j.contains("children")) return;
    if (!j["children"].is_array()) fail({path, "children"}, "expected a list");
    for (const json& c : j["children"]) addObject(c, index, path);
  }

  // Expands a template in place: its objects are copied to the end of the list, then the
  // instance's own keys change the copied root. The template's values are already converted, so
  // only indexes need moving, while "set" is queued like ordinary component fields and overrides
  // them later.
  void addInstance(const json& j, int parent, const std::string& parentPath) {
    checkKeys(j, {"template", "name", "tag", "layer", "on", "position", "rotation", "scale",
                  "set", "children", "comment"},
              join(parentPath, nameOf(j, "?")));
    if (!j["template"].is_string()) fail({parentPath, "template"}, "expected a template name");
    const std::string tname = j["template"].get<std::string>();
    std::string err;
    const Template* t = assets_.findTemplate(tname, &err);
    if (!t) fail({join(parentPath, nameOf(j, tname)), "template"}, err);
    // Counts the whole template before copying it, so many small instances of a large template
    // cannot outgrow the object limit.
    reserveObjects(t->objects.size(), {join(parentPath, nameOf(j, tname)), "template"});
    const int base = static_cast<int>(out_.objects.size());
    // Copy the template's objects, moving their indexes by `base`.
    for (size_t i = 0; i < t->objects.size(); ++i) {
      ObjectDesc d = t->objects[i];
      // The template's root takes the instance's parent; the others shift. With base 5, a parent
      // of 2 inside the template becomes 7.
      d.parent = i == 0 ? parent : d.parent + base;
      // References between the template's objects shift by the same amount, while a null reference
      // stays -1.
      for (ComponentDesc& cd : d.components)
        for (FieldValue& fv : cd.values)
          if (auto* oi = std::get_if<ObjIndex>(&fv.value); oi && oi->index >= 0) oi->index += base;
      out_.objects.push_back(std::move(d));
    }
    // This reference is valid only until the list grows again, so it must not be used after
    // addChildren below.
    ObjectDesc& root = out_.objects[base];
    // Without a name of its own the instance is called what the template's root is called, both in
    // messages and for path lookup.
    const std::string path = join(parentPath, nameOf(j, root.name));
    applyCommon(j, root, path);
    if (j.contains("set")) {
      const json& set = j["set"];
      if (!set.is_object()) fail({path, "set"}, "expected {\"Class\": {fields}}");
      // Keys are class names and must equal a component's own class name; a base class name does
      // not match. "set" changes components that the template has and cannot add new ones.
      for (auto it = set.begin(); it != set.end(); ++it) {
        int found = -1;
        for (size_t k = 0; k < root.components.size(); ++k)
          if (it.key() == root.components[k].cls->name) found = static_cast<int>(k);
        if (found < 0)
          fail({path, "set"}, "the template has no component '" + printable(it.key()) + "'");
        if (!it.value().is_object()) fail({path, "set"}, "expected {fields} for " + it.key());
        pending_.push_back({base, found, &it.value(), path});
      }
    }
    // Children given here are added beside those that came with the template's root.
    addChildren(j, base, path);
  }

  // The parent index is all digits, so the first colon ends it and two different pairs cannot give
  // the same key, even when a name contains colons.
  static std::string childKey(int parent, std::string_view name) {
    return std::to_string(parent) + ':' + std::string(name);
  }

  // The first object of each name under each parent, made once all objects
  // exist, so that resolving references stays linear in the file's size.
  void indexChildren() {
    children_.reserve(out_.objects.size());
    // try_emplace keeps the first entry, so a later sibling of the same name cannot be reached by
    // a path.
    for (size_t i = 0; i < out_.objects.size(); ++i)
      children_.try_emplace(childKey(out_.objects[i].parent, out_.objects[i].name),
                            static_cast<int>(i));
  }

  // Walks the path one name at a time through children_, so indexChildren must have run. In a
  // scene, "Canvas/Score" looks up "-1:Canvas"; if that is object 4, it then looks up "4:Score".
  // Names must match exactly, and a name containing a slash cannot be reached.
  int resolvePath(const std::string& ref, const Place& at) const {
    if (isTemplate_ && ref == ".") return 0;
    // Scenes: from the roots; templates: from the root's children (the root
    // is the only object whose parent is -1, so 0 finds none but them).
    int found = isTemplate_ ? 0 : -1;
    size_t start = 0;
    // `<=` lets an empty last part be looked up too, so "Canvas/" asks for a child with an empty
    // name and does not quietly mean "Canvas".
    while (start <= ref.size()) {
      const size_t slash = ref.find('/', start);
      const size_t end = slash == std::string::npos ? ref.size() : slash;
      const auto it = children_.find(childKey(found, std::string_view(ref).substr(start, end - start)));
      if (it == children_.end()) fail(at, "no object '" + printable(ref) + "' in this file");
      found = it->second;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return found;
  }

  // Bounds are tested on the converted value, so a float is compared after rounding to single
  // precision.
  Value convert(const Field& f, const json& v, const Place& at) {
    Value value = convertValue(f, v, at);
    checkBounds(f, value, at);
    return value;
  }

  // Whole numbers in full, others as a float shows them.
  static std::string numberText(double d) {
    char buf[32];
    // Seven digits hide the noise of widening a float: 0.1f prints as 0.1. Whole numbers below
    // 1e15 avoid the exponent form.
    std::snprintf(buf, sizeof buf, d == std::floor(d) && std::abs(d) < 1e15 ? "%.0f" : "%.7g", d);
    return buf;
  }

  // An open range excludes both ends, a closed one includes them: from 0 to 1, the value 0 fails
  // only when the range is open.
  void checkNumber(const Field& f, double d, const Place& at) const {
    const bool ok = f.open ? d > f.min && d < f.max : d >= f.min && d <= f.max;
    if (ok) return;
    // A bound beyond this size counts as no bound, so the message names only the side that is
    // limited.
    constexpr double kNone = 1e299;
    std::string want;
    if (f.max > kNone)
      want = (f.open ? "above " : "at least ") + numberText(f.min);
    else if (f.min < -kNone)
      want = (f.open ? "below " : "at most ") + numberText(f.max);
    else
      want = (f.open ? "between " : "from ") + numberText(f.min) + (f.open ? " and " : " to ") +
             numberText(f.max);
    fail(at, "must be " + want + ", got " + numberText(d));
  }

  // The field table's bounds on what files may give.
  void checkBounds(const Field& f, const Value& v, const Place& at) const {
    // Vectors are checked component by component against the same range; kinds not listed here
    // have no bounds.
    if (const auto* i = std::get_if<int>(&v)) checkNumber(f, *i, at);
    if (const auto* x = std::get_if<float>(&v)) checkNumber(f, *x, at);
    if (const auto* x = std::get_if<vec2>(&v)) for (int k = 0; k < 2; ++k) checkNumber(f, (*x)[k], at);
    if (const auto* x = std::get_if<vec3>(&v)) for (int k = 0; k < 3; ++k) checkNumber(f, (*x)[k], at);
    if (const auto* x = std::get_if<vec4>(&v)) for (int k = 0; k < 4; ++k) checkNumber(f, (*x)[k], at);
    if (const auto* t = std::get_if<std::string>(&v); t && f.choices) {
      const std::string_view choices = f.choices;
      for (size_t start = 0; start <= choices.size();) {
        // The last choice has no bar after it, so the end of the text stands in; start then moves
        // past the end and the loop stops. For "low|high" the parts are 0 to 3 and 4 to 8.
        const size_t bar = std::min(choices.find('|', start), choices.size());
        if (choices.substr(start, bar - start) == *t) return;
        start = bar + 1;
      }
      fail(at, "unknown value '" + printable(*t) + "' (one of " + std::string(f.choices) + ")");
    }
  }

  // A field that must stay below another of its class (a camera's near and
  // far planes), each as the file set it or as the class has it.
  void checkOrder(const ComponentDesc& cd, const std::string& path) const {
    std::unique_ptr<Component> defaults;
    auto valueOf = [&](const Field& f) {
      for (const FieldValue& fv : cd.values)
        if (fv.field == &f) return static_cast<double>(std::get<float>(fv.value));
      // An instance is made only when a value was not set, and then reused for the other fields of
      // this component.
      if (!defaults) defaults = cd.cls->create();
      return static_cast<double>(*static_cast<float*>(f.ptr(defaults.get())));
    };
    // Walks the base classes as well, since an ordered pair may be declared in any of them.
    for (const ClassInfo* c = cd.cls; c; c = c->base)
      for (const Field& f : c->fields) {
        if (!f.lessThan || f.type != FieldType::Float) continue;
        const Field* other = cd.cls->findField(f.lessThan);
        if (!other || other->type != FieldType::Float) continue;
        bool set = false;
        for (const FieldValue& fv : cd.values) set = set || fv.field == &f || fv.field == other;
        // A pair the file and its templates left alone is not checked. One set side is enough: if
        // the class has 0.3 for the lower field and the file sets the upper to 0.2, this fails.
        if (!set) continue;
        const double mine = valueOf(f), theirs = valueOf(*other);
        if (!(mine < theirs))
          fail({path, std::string(cd.cls->name) + "." + f.name},
               "must be below " + std::string(f.lessThan) + " (" + numberText(mine) +
                   " is not below " + numberText(theirs) + ")");
      }
  }

  // Chooses the variant alternative from the field's type, not from the JSON. Later code relies on
  // that: applyValue writes through an untyped pointer according to the alternative stored here.
  Value convertValue(const Field& f, const json& v, const Place& at) {
    switch (f.type) {
      case FieldType::Bool:
        if (!v.is_boolean()) fail(at, "expected true or false, got " + shown(v));
        return v.get<bool>();
      case FieldType::Int: {
        if (!v.is_number_integer()) fail(at, "expected a whole number, got " + shown(v));
        const long long n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
          fail(at, "number out of range: " + shown(v));
        return static_cast<int>(n);
      }
      case FieldType::Float: return number(v, at);
      case FieldType::String:
        if (!v.is_string()) fail(at, "expected a text, got " + shown(v));
        return v.get<std::string>();
      case FieldType::Vec2: return vector<2>(v, at);
      case FieldType::Vec3: return vector<3>(v, at);
      case FieldType::Color: {
        // A colour without alpha is opaque.
        if (v.is_array() && v.size() == 3) return vec4(vector<3>(v, at), 1.0f);
        return vector<4>(v, at);
      }
      case FieldType::Rotation: return rotation(v, at);
      case FieldType::Mask: {
        if (!v.is_array()) fail(at, "expected a list of layer names, got " + shown(v));
        LayerMask m;
        // Each layer sets one bit, so layers 0 and 3 add 1 and 8. A repeated layer changes
        // nothing.
        for (const json& n : v) m.bits |= 1u << layer(n, at);
        return m;
      }
      case FieldType::Object: {
        if (v.is_null()) return ObjIndex{};
        if (!v.is_string()) fail(at, "expected an object path, got " + shown(v));
        const int i = resolvePath(v.get<std::string>(), at);
        // The target's components were all listed in the first pass, so this works even if the
        // target stands later in the file.
        if (f.component && !carries(i, f.component))
          fail(at, "object '" + printable(v.get<std::string>()) + "' has no " + f.component);
        return ObjIndex{i};
      }
      case FieldType::Template: {
        if (v.is_null()) return static_cast<const Template*>(nullptr);
        if (!v.is_string()) fail(at, "expected a template name, got " + shown(v));
        std::string err;
        const Template* t = assets_.findTemplate(v.get<std::string>(), &err);
        if (!t) fail(at, err);
        return t;
      }
      case FieldType::Sound: {
        if (v.is_null()) return Sound{};
        if (!v.is_string()) fail(at, "expected a sound name, got " + shown(v));
        const int id = soundId(v.get<std::string>());
        if (id < 0) fail(at, "unknown sound '" + printable(v.get<std::string>()) + "'");
        return Sound{id, v.get<std::string>()};
      }
    }
    fail(at, "unsupported field type");
  }

  // A registered class also accepts components derived from it; a name the registry does not know
  // is compared literally.
  bool carries(int object, const char* className) const {
    const ClassInfo* want = registry().find(className);
    for (const ComponentDesc& c : out_.objects[object].components)
      if (want ? c.cls->isA(*want) : std::string_view(c.cls->name) == className) return true;
    return false;
  }

  // The second pass. The object list must be complete, because children_ is built once here and
  // would miss objects added later.
  void resolveFields() {
    indexChildren();
    for (const Pending& p : pending_) {
      ComponentDesc& cd = out_.objects[p.object].components[p.component];
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        if (it.key() == "type" || it.key() == "comment") continue;
        const Place at{p.path, std::string(cd.cls->name) + "." + it.key()};
        const Field* f = cd.cls->findField(it.key());
        if (!f) fail(at, "unknown field of " + std::string(cd.cls->name));
        if (!f->scene) fail(at, "files may not set this field");
        Value v = convert(*f, it.value(), at);
        // The first field of Component is its enabled switch. It has its own place in
        // ComponentDesc and is kept out of the value list.
        if (f == &Component::staticInfo().fields[0]) {
          cd.enabled = std::get<bool>(v);
          continue;
        }
        // An instance's component already carries the template's values, so an override replaces
        // the entry and each field stays in the list once.
        bool replaced = false;
        for (FieldValue& fv : cd.values)
          if (fv.field == f) {
            fv.value = v;
            replaced = true;
          }
        if (!replaced) cd.values.push_back({f, std::move(v)});
      }
      // Runs after all fields of this entry, so the order of keys in the file does not matter.
      checkOrder(cd, p.path);
    }
  }

  Assets& assets_;
  const std::string& file_;
  Prototype& out_;
  bool isTemplate_ = false;
  std::vector<Pending> pending_;
  std::unordered_map<std::string, int> children_;  // childKey -> object index
};

}  // namespace

// Checks run from cheap to costly: file size, shape, parsing, compiling. On failure `out` is
// untouched and *error is set.
bool Loader::load(const std::string& text, const std::string& file, bool isTemplate, Prototype& out,
                  std::string* error) {
  std::string why;
  if (text.size() > LoadLimits::kFileBytes) {
    *error = file + ": larger than " + std::to_string(LoadLimits::kFileBytes) + " bytes";
    return false;
  }
  // Must stay ahead of json::parse, so that the limits hold before a tree is built from the text.
  if (!checkJsonShape(text, &why)) {
    *error = file + ": " + why;
    return false;
  }
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    *error = file + ": " + linePlace(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON";
    return false;
  } catch (const json::exception& e) {
    // Numbers too large for a double, and the like.
    *error = file + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  Prototype result;
  // The caller sets the name beforehand; it is carried over because `out` is replaced as a whole.
  result.name = out.name;
  result.file = file;
  try {
    // `root`, `file` and `result` must outlive the Compiler, which keeps references and pointers
    // to them.
    Compiler c(assets_, file, result);
    if (!root.is_object()) throw LoadError{file + ": expected a JSON object at the top"};
    if (isTemplate)
      c.compileTemplate(root);
    else
      c.compileScene(root);
  } catch (const LoadError& e) {
    *error = e.message;
    return false;
  } catch (const json::exception& e) {
    *error = file + ": " + e.what();
    return false;
  }
  // Templates stay loaded for the whole run: they keep no room for growth.
  for (ObjectDesc& o : result.objects) {
    for (ComponentDesc& c : o.components) c.values.shrink_to_fit();
    o.components.shrink_to_fit();
  }
  result.objects.shrink_to_fit();
  out = std::move(result);
  return true;
}

}  // namespace rs
