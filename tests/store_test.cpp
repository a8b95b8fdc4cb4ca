#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/log.h"

namespace fs = std::filesystem;
using rs::Store;

namespace {

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("rs_store_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    rs::log::setQuiet(true);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    rs::log::setQuiet(false);
  }
  fs::path dir_;
};

TEST_F(StoreTest, ValuesSurviveReopenAndCleanStoresDoNotWrite) {
  const fs::path file = dir_ / "save" / "deeper" / "store.txt";  // dirs made on flush
  const int errors = rs::log::errorCount();
  {
    Store s;
    s.open(file.string());  // missing: empty, no message
    EXPECT_TRUE(s.values().empty());
    EXPECT_EQ(s.getInt("highscore", 7), 7);
    s.setInt("highscore", 1234);
    s.setInt("lowest", INT32_MIN);
    s.setInt("top.value-1_x", INT32_MAX);
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.writeCount(), 1);

    // Unchanged values and clean flushes leave the file alone.
    s.setInt("highscore", 1234);
    EXPECT_FALSE(s.dirty());
    fs::remove(file);
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(s.writeCount(), 1);
    s.setInt("highscore", 1235);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.writeCount(), 2);
  }
  Store again;
  again.open(file.string());
  EXPECT_EQ(again.getInt("highscore", 0), 1235);
  EXPECT_EQ(again.getInt("lowest", 0), INT32_MIN);
  EXPECT_EQ(again.getInt("top.value-1_x", 0), INT32_MAX);
  EXPECT_EQ(again.getInt("missing", -5), -5);
  EXPECT_FALSE(again.dirty());
  EXPECT_EQ(rs::log::errorCount(), errors);
  // No temporary files, and no lock file: the folder itself is locked.
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "store.txt");
}

// An earlier version kept the store one folder deeper (the game's name
// twice); it is read until the first write, which moves it.
TEST_F(StoreTest, OldPlaceIsReadUntilTheFirstWriteMovesIt) {
  struct Case {
    const char* name;
    int oldBest, newBest;  // -1: no file there
    bool oldFolderHasMore;
    int readBest;
  };
  const Case cases[] = {
      {"only the old store", 900, -1, false, 900},
      {"the old store beside other files", 900, -1, true, 900},
      {"the new store wins", 900, 40, false, 40},
      {"neither", -1, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name, newFile = folder / "store.txt";
    const fs::path oldFolder = folder / "rotorstorm", oldFile = oldFolder / "store.txt";
    fs::create_directories(oldFolder);
    if (c.oldBest >= 0) writeText(oldFile, Store::format({{"highscore", c.oldBest}, {"kept", 3}}));
    if (c.newBest >= 0) writeText(newFile, Store::format({{"highscore", c.newBest}}));
    if (c.oldFolderHasMore) writeText(oldFolder / "notes", "mine");
    writeText(oldFolder / "store.txt.lock", "");  // that version's lock file
    const std::string oldText = readText(oldFile);

    Store s;
    s.open(newFile.string(), oldFile.string());
    EXPECT_FALSE(fs::exists(oldFolder / "store.txt.lock")) << "no copy holds it: it goes";
    EXPECT_EQ(s.getInt("highscore", 0), c.readBest);
    EXPECT_EQ(fs::exists(newFile), c.newBest >= 0) << "reading writes nothing";
    EXPECT_EQ(readText(oldFile), oldText);

    s.setInt("highscore", 5000);
    ASSERT_TRUE(s.flush());
    Store again;
    again.open(newFile.string());
    EXPECT_EQ(again.getInt("highscore", 0), 5000);
    const bool moved = c.oldBest >= 0 && c.newBest < 0;
    if (moved) {
      EXPECT_EQ(again.getInt("kept", 0), 3) << "every old value comes along";
    }
    EXPECT_EQ(fs::exists(oldFile), c.oldBest >= 0 && !moved);
    EXPECT_EQ(fs::exists(oldFolder), !moved || c.oldFolderHasMore);
  }
}

TEST_F(StoreTest, BadFileIsReportedOnceKeptAsideAndReadEmpty) {
  std::map<std::string, int32_t> some{{"highscore", 500}, {"other", -3}};
  const std::string good = Store::format(some);
  const std::string cases[] = {
      "",                                        // empty
      "\x7f" "ELF\x01\x02 garbage\n",            // not ours
      good.substr(0, good.size() - 5),           // cut inside the end line
      good.substr(0, good.find("other")),        // cut at a line boundary
      "rotorstorm-store 1\nhighscore 99999999999\nend\n",
  };
  const fs::path file = dir_ / "store.txt";
  writeText(dir_ / "store.txt.corrupt", "an older corrupt file");
  int number = 1;
  for (const std::string& text : cases) {
    // Each bad file gets a name of its own; none overwrites an earlier one.
    const fs::path aside = dir_ / ("store.txt.corrupt." + std::to_string(++number));
    SCOPED_TRACE(testing::PrintToString(text));
    writeText(file, text);
    const int errors = rs::log::errorCount();
    Store s;
    s.open(file.string());
    EXPECT_EQ(rs::log::errorCount(), errors + 1);
    EXPECT_TRUE(s.values().empty());
    EXPECT_EQ(s.getInt("highscore", 0), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readText(aside), text);

    // The game goes on and its next write makes a good file.
    s.setInt("highscore", 42);
    EXPECT_TRUE(s.flush());
    Store again;
    again.open(file.string());
    EXPECT_EQ(again.getInt("highscore", 0), 42);
    EXPECT_EQ(rs::log::errorCount(), errors + 1);
  }
  EXPECT_EQ(readText(dir_ / "store.txt.corrupt"), "an older corrupt file");
}

TEST_F(StoreTest, UnwritableDirectoryIsReportedOnceAndValuesStayInMemory) {
  // As root a read-only directory is still writable, so block the directory
  // with a regular file instead: creating it must fail for anyone.
  const fs::path blocker = dir_ / "blocker";
  writeText(blocker, "not a directory");
  const fs::path file = blocker / "sub" / "store.txt";

  const int errors = rs::log::errorCount();
  Store s;
  s.open(file.string());
  s.setInt("highscore", 900);
  for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(s.flush());
  EXPECT_EQ(rs::log::errorCount(), errors + 1);
  EXPECT_TRUE(s.dirty());
  EXPECT_TRUE(s.unsaved()) << "the program fails its exit on this";
  EXPECT_EQ(s.getInt("highscore", 0), 900);
  EXPECT_EQ(s.writeCount(), 0) << "failed writes are no writes";

  // Once the way is clear the kept values are written.
  fs::remove(blocker);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.writeCount(), 1);
  EXPECT_FALSE(s.unsaved());
  Store again;
  again.open(file.string());
  EXPECT_EQ(again.getInt("highscore", 0), 900);
  EXPECT_EQ(rs::log::errorCount(), errors + 1);
}

TEST_F(StoreTest, ReadOnlyDirectoryIsReportedOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to a read-only directory";
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0500);
  const int errors = rs::log::errorCount();
  Store s;
  s.open((locked / "store.txt").string());
  s.setInt("highscore", 5);
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(rs::log::errorCount(), errors + 1);
  EXPECT_EQ(s.getInt("highscore", 0), 5);
  ::chmod(locked.c_str(), 0700);
  EXPECT_TRUE(s.flush());
}

// A writer killed at random moments must leave the old or the new file,
// never a torn one.
// Built by appending: g++ 12 warns falsely (-Wrestrict) on "k" + to_string(k).
std::string keyName(int k) {
  std::string key = "k";
  key += std::to_string(k);
  return key;
}

TEST_F(StoreTest, KilledWriterLeavesOldOrNewContents) {
  const fs::path file = dir_ / "store.txt";
  constexpr int kKeys = 2000;  // a file of some tens of kilobytes
  std::mt19937 rng(12345);
  int lastSeen = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writes generation after generation, every key set to the generation.
      Store s;
      s.open(file.string());
      for (int gen = s.getInt("k0", 0) + 1;; ++gen) {
        for (int k = 0; k < kKeys; ++k) s.setInt(keyName(k), gen);
        s.flush();
      }
    }
    ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    if (!fs::exists(file)) continue;  // killed before the first write
    std::map<std::string, int32_t> values;
    ASSERT_TRUE(Store::parse(readText(file), values)) << "round " << round;
    ASSERT_EQ(values.size(), size_t(kKeys));
    const int gen = values["k0"];
    for (const auto& [key, value] : values) ASSERT_EQ(value, gen) << key;
    EXPECT_GE(gen, lastSeen);
    lastSeen = gen;
  }
  EXPECT_GT(lastSeen, 0) << "the writer never finished a write";
}

TEST(StoreFormat, ParseAcceptsOnlyWellFormedStores) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string h = "rotorstorm-store 1\n";
  const Case cases[] = {
      {h + "end\n", true},
      {h + "a 1\nb -2\nend\n", true},
      {h + "x.y-z_9 2147483647\nmin -2147483648\nend\n", true},
      {h + "zero 0\nend\n", true},
      {"", false},
      {h, false},                                  // no end line
      {h + "a 1\nend", false},                     // no final newline
      {h + "a 1", false},                          // cut inside a line
      {"rotorstorm-store 2\nend\n", false},        // unknown version
      {"garbage\nend\n", false},
      {h + "end\na 1\n", false},                   // text after the end
      {h + "end\nend\n", false},
      {h + "a 1\na 2\nend\n", false},              // duplicate key
      {h + "a 2147483648\nend\n", false},          // out of range
      {h + "a -2147483649\nend\n", false},
      {h + "a 99999999999999999999\nend\n", false},
      {h + "a +1\nend\n", false},
      {h + "a 1x\nend\n", false},
      {h + "a \nend\n", false},                    // empty value
      {h + "a -\nend\n", false},
      {h + " a 1\nend\n", false},                  // empty key
      {h + "a  1\nend\n", false},                  // two spaces
      {h + "a 1 \nend\n", false},                  // trailing space
      {h + "a/b 1\nend\n", false},                 // bad key character
      {h + "a\nend\n", false},                     // no value
      {h + "a 1\r\nend\n", false},                 // CRLF
      {"rotorstorm-store 1\r\nend\n", false},
      {h + "\nend\n", false},                      // blank line
      {std::string("rotorstorm-store 1\n\0a 1\nend\n", 26), false},
  };
  for (const Case& c : cases) {
    std::map<std::string, int32_t> out{{"before", 1}};
    EXPECT_EQ(Store::parse(c.text, out), c.ok) << testing::PrintToString(c.text);
    if (!c.ok) {
      EXPECT_EQ(out.count("before"), 1u) << "a failed parse must not touch the output";
    }
  }
}

TEST(StoreFormat, FormatRoundTripsAndBadKeysAreRefused) {
  const std::map<std::string, int32_t> values{
      {"highscore", 0}, {"a", INT32_MIN}, {"Z.9-_", INT32_MAX}, {"end", 3}};
  std::map<std::string, int32_t> back;
  ASSERT_TRUE(Store::parse(Store::format(values), back));
  EXPECT_EQ(back, values);

  rs::log::setQuiet(true);
  const int errors = rs::log::errorCount();
  Store s;
  s.open("");  // memory only
  for (const char* bad : {"", "two words", "new\nline", "slash/es"}) s.setInt(bad, 1);
  EXPECT_TRUE(s.values().empty());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(rs::log::errorCount(), errors + 4);
  s.setInt("ok", 1);
  EXPECT_TRUE(s.flush());
  rs::log::setQuiet(false);
}

}  // namespace

// Two copies of the game on one data folder: each writes what it changed on
// top of what the other wrote, and a raised key keeps the higher value.
TEST_F(StoreTest, TwoCopiesNeverLowerABestScore) {
  const std::string file = (dir_ / "store.txt").string();
  Store seed;
  seed.open(file);
  seed.setInt("highscore", 1000);
  ASSERT_TRUE(seed.flush());

  Store a, b;
  a.open(file);  // both read 1000
  b.open(file);
  b.raiseInt("highscore", 2600);
  b.setInt("volume", 7);
  ASSERT_TRUE(b.flush());
  a.raiseInt("highscore", 1200);  // higher than what it read, lower than b's
  a.setInt("lastLevel", 3);
  ASSERT_TRUE(a.flush());
  EXPECT_EQ(a.getInt("highscore", 0), 2600) << "the file's better score is read back";

  Store check;
  check.open(file);
  EXPECT_EQ(check.getInt("highscore", 0), 2600);
  EXPECT_EQ(check.getInt("volume", 0), 7) << "the other copy's keys are kept";
  EXPECT_EQ(check.getInt("lastLevel", 0), 3);

  // A raise to a value not above the one in memory changes nothing.
  check.raiseInt("highscore", 5);
  EXPECT_FALSE(check.dirty());
  // Plain keys: the last writer wins.
  a.setInt("volume", 2);
  ASSERT_TRUE(a.flush());
  check.open(file);
  EXPECT_EQ(check.getInt("volume", 0), 2);
}

// While one copy writes, the other waits for the lock and then merges.
TEST_F(StoreTest, WritersTakeTurnsUnderTheLock) {
  const std::string file = (dir_ / "store.txt").string();
  constexpr int kRounds = 40;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store s;
    s.open(file);
    for (int i = 1; i <= kRounds; ++i) {
      s.raiseInt("best", 2 * i);  // even scores
      s.flush();
    }
    ::_exit(0);
  }
  Store s;
  s.open(file);
  for (int i = 1; i <= kRounds; ++i) {
    s.raiseInt("best", 2 * i - 1);  // odd scores, always a little lower
    s.flush();
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Store check;
  check.open(file);
  EXPECT_EQ(check.getInt("best", 0), 2 * kRounds);
}

// A writer killed between making its temporary file and renaming it leaves
// the file behind; the next start removes it. Things that are not regular
// files where the store belongs are refused, and a FIFO does not block.
TEST_F(StoreTest, StaleTemporariesGoAndOnlyRegularFilesAreRead) {
  const fs::path file = dir_ / "store.txt";
  writeText(dir_ / "store.txt.tmp.99999", "half a store");
  writeText(dir_ / "other.txt.tmp.1", "not ours");
  writeText(dir_ / "store.txt.lock", "");  // an earlier version's
  Store s;
  s.open(file.string());
  EXPECT_FALSE(fs::exists(dir_ / "store.txt.tmp.99999"));
  EXPECT_TRUE(fs::exists(dir_ / "other.txt.tmp.1"));
  EXPECT_FALSE(fs::exists(dir_ / "store.txt.lock"));

  // A link planted under the name of this process's temporary file: the
  // write makes a file of its own, and what the link points to is untouched.
  const fs::path outside = dir_ / "outside.txt";
  writeText(outside, "someone else's");
  fs::create_symlink(outside, dir_ / ("store.txt.tmp." + std::to_string(::getpid())));
  s.setInt("highscore", 7);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(readText(outside), "someone else's");
  Store written;
  written.open(file.string());
  EXPECT_EQ(written.getInt("highscore", 0), 7);

  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a directory", [](const fs::path& p) { fs::create_directories(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(".corrupt") != std::string::npos)
        fs::remove_all(entry.path());
    c.make(file);
    const int errors = rs::log::errorCount();
    Store t;
    t.open(file.string());  // returns: the FIFO is not opened for reading
    EXPECT_EQ(rs::log::errorCount(), errors + 1);
    EXPECT_TRUE(t.values().empty());
    EXPECT_TRUE(fs::exists(dir_ / "store.txt.corrupt")) << "kept aside";
    t.setInt("highscore", 3);
    EXPECT_TRUE(t.flush());
    Store again;
    again.open(file.string());
    EXPECT_EQ(again.getInt("highscore", 0), 3);
  }
}

// A store with no file keeps values in memory only: they count as unsaved.
TEST(StoreInMemory, ChangesAreUnsaved) {
  Store s;
  s.open("");
  EXPECT_FALSE(s.unsaved());
  s.raiseInt("highscore", 10);
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(s.unsaved());
  EXPECT_EQ(s.getInt("highscore", 0), 10);
}
