#include "app/data_paths.h"

#include "engine/platform/data_dir.h"

namespace app {

DataPaths dataPaths(const Options& o) {
  DataPaths p;
  std::string config = o.dataDir, state = o.dataDir;
  p.dir = o.dataDir;
  if (o.dataDir.empty()) {
    // The data folder is made at once, so that a game that cannot keep its
    // best score says so at its start; the others by the first file written.
    p.dir = rs::userFolder(rs::UserFolder::Data, &p.noData);
    config = rs::userFolderPath(rs::UserFolder::Config, nullptr);
    state = rs::userFolderPath(rs::UserFolder::State, nullptr);
    if (const std::string old = rs::oldUserDataDir(); !old.empty()) p.oldStore = old + "/store.txt";
    if (!p.dir.empty()) p.oldOptions = p.dir + "/options.txt";
  }
  if (!p.dir.empty()) {
    p.store = p.dir + "/store.txt";
    p.runs = p.dir + "/runs.txt";
    p.replays = p.dir + "/replays";
    p.outbox = p.dir + "/outbox";
    p.boardKey = p.dir + "/board.key";
  }
  if (!config.empty()) {
    p.options = config + "/options.txt";
    p.optionTexts = config + "/board.txt";
  }
  if (!state.empty()) p.log = state + "/last-session.log";
  return p;
}

}  // namespace app
