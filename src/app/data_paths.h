// Where a session keeps its files: with --data-dir every one in that folder,
// else in the user's folders (engine/platform/data_dir.h): the data folder
// for the best score, the best runs and the replays, the config folder for
// the options, the state folder for the log. The board of runs' outbox and
// the player's key there are in the data folder. A path is "" when its folder is
// not known or cannot be made: that file is then kept in memory only.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

struct DataPaths {
  std::string dir;  // the data folder
  std::string store, runs, replays;
  std::string outbox, boardKey;  // runs waiting for the board, the player's key there
  std::string options;  // in the config folder
  std::string optionTexts;  // the options that are words (the board's), beside them
  std::string log;      // the log of the last session, in the state folder
  // Where earlier versions kept the store and the options ("" when nowhere):
  // read while the new file is missing, and gone after its first write.
  std::string oldStore, oldOptions;
  std::string noData;  // why dir is ""
};
DataPaths dataPaths(const Options& o);

}  // namespace app
