/*
 * Turns the engine's current state into one line of JSON per traced frame and writes it to a file.
 * The helpers append to a single growing string: frameJson writes clock, globals, store and
 * objects, componentJson walks a class's field table, and value picks the JSON form from the
 * field's type. Open comes first, then write once a frame, then close; the first error is kept and
 * makes later writes and the close return false.
 */
#include "engine/runtime/trace.h"

#include <fnmatch.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/runtime/engine.h"
#include "engine/base/numbers.h"
#include "engine/objects/registry.h"
#include "engine/render/cameras.h"
#include "engine/render/render.h"

namespace rs {

namespace {

// JSON has no literal for NaN or infinity: NaN becomes null, and infinity a number too large for a
// double, which many parsers read back as infinity.
void num(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += v != v ? "null" : (v > 0 ? "1e999" : "-1e999");
    return;
  }
  // Narrowed to float, so a double such as the clock's time is traced with float precision only.
  appendNumber(out, static_cast<float>(v));
}

void str(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // Compared as unsigned: where char is signed, the bytes of a UTF-8 character are negative
        // and would otherwise be escaped as control characters. They pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

template <int N>
void vec(std::string& out, const float* v) {
  out += '[';
  for (int i = 0; i < N; ++i) {
    if (i) out += ',';
    num(out, v[i]);
  }
  out += ']';
}

// The cast of p rests on f.type alone, so the type in the field table must match the member's real
// type. References are written by id or name, and empty ones as null.
void value(std::string& out, const Field& f, void* p) {
  switch (f.type) {
    case FieldType::Bool: out += *static_cast<bool*>(p) ? "true" : "false"; break;
    case FieldType::Int: out += std::to_string(*static_cast<int*>(p)); break;
    case FieldType::Float: num(out, *static_cast<float*>(p)); break;
    case FieldType::String: str(out, *static_cast<std::string*>(p)); break;
    case FieldType::Vec2: vec<2>(out, &static_cast<vec2*>(p)->x); break;
    case FieldType::Vec3: vec<3>(out, &static_cast<vec3*>(p)->x); break;
    case FieldType::Color: vec<4>(out, &static_cast<vec4*>(p)->x); break;
    case FieldType::Rotation: {
      const quat q = *static_cast<quat*>(p);
      // Copied by component name, so the order is x, y, z, w whatever order the quaternion has in
      // memory.
      const float v[4] = {q.x, q.y, q.z, q.w};
      vec<4>(out, v);
      break;
    }
    case FieldType::Mask: out += std::to_string(static_cast<LayerMask*>(p)->bits); break;
    case FieldType::Object: {
      Object* o = static_cast<ObjRef*>(p)->get();
      out += o ? std::to_string(o->id()) : "null";
      break;
    }
    case FieldType::Template: {
      const Template* t = *static_cast<const Template**>(p);
      if (t)
        str(out, t->name);
      else
        out += "null";
      break;
    }
    case FieldType::Sound: {
      const Sound& s = *static_cast<Sound*>(p);
      if (s)
        str(out, s.name);
      else
        out += "null";
      break;
    }
  }
}

// Recurses into the base first, so inherited fields come before the class's own. The caller's
// `first` is shared through the whole chain, which puts one comma between a base's last field and
// the next class's first.
void fieldsOf(std::string& out, Component& c, const ClassInfo& info, bool& first) {
  if (info.base) fieldsOf(out, c, *info.base, first);
  for (const Field& f : info.fields) {
    if (!first) out += ',';
    first = false;
    str(out, f.name);
    out += ':';
    value(out, f, fieldAddress(f, &c, c.object().world().services().stateSlots()));
  }
}

// A perspective camera's field of view as drawn on this screen, in degrees,
// horizontal then vertical (a narrow screen opens the view up): not a
// field, so it goes after them.
void viewAngles(std::string& out, const Camera& c, vec2 screen) {
  // Leaves before the closing brace is taken off, so an orthographic camera's object stays whole.
  if (c.orthographic) return;
  const float aspect = viewing::aspectOf(screen);
  const float t = c.halfExtent(aspect);
  // t is the tangent of half the vertical angle, and t * aspect that of half the horizontal one.
  // With t = 0.5 and aspect 2 the angles are 90 and about 53.13 degrees.
  const float angles[2] = {glm::degrees(2.0f * math::atan(t * aspect)), glm::degrees(2.0f * math::atan(t))};
  out.pop_back();  // the fields' closing brace
  out += ",\"viewAngles\":";
  vec<2>(out, angles);
  out += '}';
}

}  // namespace

std::string Trace::componentJson(Component& c) {
  std::string out = "{";
  bool first = true;
  fieldsOf(out, c, c.classInfo(), first);
  out += '}';
  return out;
}

std::string Trace::frameJson(Engine& e, const std::string& filter) {
  std::string out;
  out.reserve(4096);
  out += "{\"frame\":" + std::to_string(e.clock().frame);
  out += ",\"time\":";
  num(out, e.clock().time);
  out += ",\"dt\":";
  num(out, e.clock().frameTime);
  out += ",\"timeScale\":";  // the trace's key stays as readers know it
  num(out, e.clock().gameSpeed);
  out += ",\"scene\":";
  str(out, e.sceneName());
  out += ",\"global\":{";
  bool first = true;
  for (const Field& f : registry().globals()) {
    if (!first) out += ',';
    first = false;
    str(out, f.name);
    out += ':';
    // Globals belong to no component, hence the null owner.
    value(out, f, fieldAddress(f, nullptr, e.stateSlots()));
  }
  out += "},\"store\":{";
  first = true;
  for (const auto& [k, v] : e.store().values()) {
    if (!first) out += ',';
    first = false;
    str(out, k);
    out += ':' + std::to_string(v);
  }
  out += "},\"objects\":[";
  first = true;
  for (Object* o : e.world().objects()) {
    // fnmatch returns 0 for a match, so anything else skips the object.
    if (!filter.empty() && fnmatch(filter.c_str(), o->name().c_str(), 0) != 0) continue;
    if (!first) out += ',';
    first = false;
    out += "{\"id\":" + std::to_string(o->id()) + ",\"name\":";
    str(out, o->name());
    out += ",\"tag\":";
    str(out, o->tag());
    out += o->inPlay() ? ",\"inPlay\":true" : ",\"inPlay\":false";
    out += ",\"parent\":";
    // The parent's id is written even when the filter leaves the parent itself out of the list.
    out += o->parent() ? std::to_string(o->parent()->id()) : "null";
    out += ",\"pos\":";
    const vec3 p = o->position();
    vec<3>(out, &p.x);
    out += ",\"rot\":";
    const quat q = o->rotation();
    const float r[4] = {q.x, q.y, q.z, q.w};
    vec<4>(out, r);
    out += ",\"components\":{";
    std::map<std::string, int> seen;
    bool firstC = true;
    for (const auto& c : o->components()) {
      if (!firstC) out += ',';
      firstC = false;
      std::string key = c->classInfo().name;
      // Keeps the keys unique when an object has several components of one class: the first keeps
      // the plain name, the second gets "#2", the third "#3".
      if (int n = ++seen[key]; n > 1) {
        key += '#';
        key += std::to_string(n);
      }
      str(out, key);
      out += ':';
      out += componentJson(*c);
      // Must directly follow componentJson, as viewAngles reopens the object by removing the last
      // character.
      if (const auto* cam = dynamic_cast<const Camera*>(c.get())) viewAngles(out, *cam, e.screenSize());
    }
    out += "}}";
  }
  out += "]}";
  return out;
}

// The result is dropped here; a caller that needs to know of a late write error calls close()
// itself.
Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, long every, long from, const std::string& filter, std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
    return false;
  }
  path_ = path;
  error_.clear();
  // write() takes the frame modulo every_, so zero must not get through.
  every_ = every > 0 ? every : 1;
  from_ = from;
  filter_ = filter;
  return true;
}

bool Trace::fail(const std::string& what) {
  // Only the first reason is kept, since later errors tend to follow from it.
  if (error_.empty()) error_ = "cannot write the trace file '" + path_ + "': " + what;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  return false;
}

bool Trace::write(Engine& e) {
  if (!error_.empty()) return false;
  // A skipped frame counts as success. The step counts from frame 0, not from from_: with every_
  // 10 and from_ 25, the first frame written is 30.
  if (!file_ || e.clock().frame < from_ || e.clock().frame % every_ != 0) return true;
  std::string line = frameJson(e, filter_);
  line += '\n';
  // Buffered writes fail late: a full disk shows at a later write or at the flush.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::ferror(file_))
    return fail(std::strerror(errno));
  return true;
}

bool Trace::close() {
  if (!file_) return error_.empty();
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  // Saved at once, because fclose may overwrite errno before the message is made.
  const int flushErrno = errno;
  const bool closed = std::fclose(file_) == 0;
  // Cleared before fail() runs, which would otherwise close the same file a second time.
  file_ = nullptr;
  if (!flushed) return fail(std::strerror(flushErrno));
  if (!closed) return fail(std::strerror(errno));
  return error_.empty();
}

}  // namespace rs
