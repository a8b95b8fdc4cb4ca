// The trace: one JSON object a frame, for checking the game from outside.
//
//   {"frame": 0, "time": 0.016667, "dt": 0.016667, "gameSpeed": 1,
//    "scene": "title", "global": {...}, "store": {"highscore": 0},
//    "objects": [{"id": 1, "name": "heli", "tag": "Player", "inPlay": true,
//                 "parent": null, "pos": [x, y, z], "rot": [x, y, z, w],
//                 "components": {"player_heli": {...}, "RigidBody": {...}}}]}
//
// Components print the fields of their field table (engine components
// included: see docs/ARCHITECTURE.md for the names a test can rely on).
#pragma once

#include <cstdio>
#include <string>

namespace rs {

class Engine;
class Component;

class Trace {
 public:
  ~Trace();
  // Opens FILE for writing; every N-th frame from frame `from` on; only
  // objects whose name matches `filter` (a glob; "" for all).
  bool open(const std::string& path, long every, long from, const std::string& filter, std::string* error);
  bool isOpen() const { return file_ != nullptr; }
  // Appends this frame; false once a write failed (a full disk), with the
  // reason in error() and no further writes.
  bool write(Engine& engine);
  // Flushes and closes; false with the reason if any write failed.
  bool close();
  const std::string& error() const { return error_; }

  // One frame as text (tests use it without a file).
  static std::string frameJson(Engine& engine, const std::string& filter);
  // The fields of a component as a JSON object.
  static std::string componentJson(Component& c);

 private:
  bool fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  long every_ = 1;
  long from_ = 0;
  std::string filter_;
};

}  // namespace rs
