// Where the user's files go: the XDG base directories, HOME or the passwd
// entry, and the options moving from the data folder to the config folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/data_paths.h"
#include "app/session.h"
#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "fixture.h"
#include "game/game.h"

namespace fs = std::filesystem;
using rs::UserFolder;

namespace {

// Checks which folder each kind of user file resolves to by setting environment variables and
// comparing paths, then runs a game session to watch an options file change folders. The variables
// belong to the whole process, so each test holds an Environment object while it looks paths up,
// and the destructor of that object puts back what it found. This list is the full set it
// controls. One test compares paths alone, one makes folder creation fail, and one works on real
// files in a temporary directory.
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};

// Sets the variables for one scope (nullopt: unset) and puts them back after.
class Environment {
 public:
  // Walks the fixed list and not the map, so a variable the map leaves out is unset just like one
  // mapped to nullopt: given only HOME, the three XDG variables are gone for the scope.
  explicit Environment(const std::map<std::string, std::optional<std::string>>& set) {
    for (const char* name : kVariables) {
      const char* was = std::getenv(name);
      // Copied into a string because a later setenv may overwrite what getenv pointed to. Unset is
      // kept apart from empty, so the restore cannot turn a missing variable into an empty one.
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
      apply(name, set.count(name) ? set.at(name) : std::nullopt);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

std::string passwdHome() {
  const passwd* entry = ::getpwuid(::getuid());
  // Converting to a string copies the name out of the static storage that getpwuid reuses. A
  // missing entry gives an empty string.
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(UserFolders, FollowTheXdgBaseDirectories) {
  struct Case {
    const char* what;
    std::map<std::string, std::optional<std::string>> env;
    UserFolder folder;
    std::string expected;
  };
  // Looked up by user id, so the value does not depend on HOME.
  const std::string pw = passwdHome();
  const Case cases[] = {
      {"set", {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}}, UserFolder::Data, "/d/rotorstorm"},
      {"unset", {{"HOME", "/h"}}, UserFolder::Data, "/h/.local/share/rotorstorm"},
      {"relative: ignored", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "cfg"}}, UserFolder::Config, "/h/.config/rotorstorm"},
      {"empty", {{"HOME", "/h"}, {"XDG_STATE_HOME", ""}}, UserFolder::State, "/h/.local/state/rotorstorm"},
      {"config set", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}}, UserFolder::Config, "/c/rotorstorm"},
      {"no HOME: the passwd entry's", {}, UserFolder::Config, pw + "/.config/rotorstorm"},
      {"a relative HOME: the passwd entry's", {{"HOME", "."}}, UserFolder::State, pw + "/.local/state/rotorstorm"},
  };
  for (const Case& c : cases) {
    if (c.expected.rfind("/", 0) != 0) continue;  // no passwd entry here
    const Environment env(c.env);
    EXPECT_EQ(rs::userFolderPath(c.folder, nullptr), c.expected) << c.what;
  }
}

TEST(UserFolders, AFolderThatCannotBeMadeSaysWhy) {
  // /dev/null is a device and not a directory, so nothing can be made below it, even by root. With
  // XDG_DATA_HOME unset the path goes through HOME/.local, the first folder that has to be made
  // and so the one the message names.
  const Environment env(std::map<std::string, std::optional<std::string>>{{"HOME", "/dev/null"}});
  std::string why;
  EXPECT_EQ(rs::userFolder(UserFolder::Data, &why), "");
  EXPECT_EQ(why, "cannot make /dev/null/.local: Not a directory");
}

// Options an earlier version kept in the data folder are read from there
// while the config folder has none, and move there with the first change.
TEST(UserFolders, OptionsMoveFromTheDataFolderToTheConfigFolder) {
  char tmpl[] = "/tmp/rs_paths_XXXXXX";
  // mkdtemp writes the unique name into its argument, which is why the template is a writable
  // array and not a literal.
  const std::string home = ::mkdtemp(tmpl);
  const Environment env(std::map<std::string, std::optional<std::string>>{
      {"HOME", home}, {"XDG_DATA_HOME", home + "/data"}, {"XDG_CONFIG_HOME", home + "/config"},
      {"XDG_STATE_HOME", home + "/state"}});
  const std::string old = home + "/data/rotorstorm/options.txt";
  fs::create_directories(home + "/data/rotorstorm");
  // The unnamed stream closes at the end of the statement, so the text is on disk before anything
  // reads it.
  std::ofstream(old) << "rotorstorm-store 1\nleft_handed 1\nmusic_volume 30\nend\n";
  registerGameClasses();
  rs::log::setQuiet(true);

  app::Options o;
  o.assetsDir = rs::test::fixtureAssets();
  o.scene = "first";
  const app::DataPaths paths = app::dataPaths(o);
  EXPECT_EQ(paths.options, home + "/config/rotorstorm/options.txt");
  EXPECT_EQ(paths.store, home + "/data/rotorstorm/store.txt");
  EXPECT_EQ(paths.log, home + "/state/rotorstorm/last-session.log");
  EXPECT_TRUE(app::playerSettings(o).leftHanded) << "read from the old place";

  std::string error;
  auto s = app::Session::game(o, false, &error);
  ASSERT_TRUE(s) << error;
  // A copy of all the settings: one field changes and the rest go back as read from the old file,
  // which is why left_handed 1 has to turn up in the new one.
  rs::Settings changed = s->engine().settings();
  EXPECT_EQ(changed.musicVolume, 30);
  changed.soundVolume = 40;
  s->engine().changeSettings(changed);
  s->driver().frame({1.0f / 60});
  // The session runs one frame and is then destroyed before the files are examined, so the checks
  // hold whichever of the two does the writing.
  s.reset();
  EXPECT_FALSE(fs::exists(old)) << "moved by the first write";
  const std::string moved = slurp(paths.options);
  EXPECT_NE(moved.find("left_handed 1"), std::string::npos) << moved;
  EXPECT_NE(moved.find("sound_volume 40"), std::string::npos) << moved;
  fs::remove_all(home);
}
