/*
 * Exercises the key-value store on real SQLite files: what it returns, what lands on disk, and
 * what it does when the file or its folder is unusable. The fixture gives each test its own
 * folder, and the tests compare the store's answers with rows or raw bytes read without it.
 * Failures are judged by captured log lines as well as return values, since a store whose open
 * fails still works in memory. Tests close the store before they inspect the file, and folders
 * made read-only must be writable again before the fixture deletes them.
 */
#include "engine/services/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/trace.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs of the test program apart and the test name keeps
        // tests within one run apart.
        dir_ = fs::path(::testing::TempDir()) /
               ("settings_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Process ids are reused, so a crashed earlier run may have left a folder of the same
        // name; an old settings.db in it would break tests that expect absent keys.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "settings.db").string();
    }
    void TearDown() override {
        // A sink set by a test refers to a vector local to its body, which is gone by now, so it
        // must not receive another line.
        engine::Trace::setSink(nullptr);
        fs::remove_all(dir_);
    }

    // Gives an empty string when the file cannot be opened, so a comparison with known non-empty
    // bytes also catches a missing file.
    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void writeFile(const std::string& p, const std::string& bytes) {
        // The temporary stream truncates the old content and closes at the end of the statement,
        // so the bytes are in the file before the caller goes on.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Rows as "key|type|value", read with the sqlite3 library directly, as
    // a player's tool would.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        // Read-only, so that the check can neither create a missing database nor change the one
        // under test.
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings ORDER BY key", -1,
                                     &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                          "|" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                          std::to_string(sqlite3_column_int64(st, 2)));
        // The statement has to be finalized first: sqlite3_close refuses to close a connection
        // that still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(Settings, BooleanTrueReadsAsOneAndSurvivesReopen) {
    {
        UserDefault store;
        ASSERT_TRUE(store.open(path_));
        EXPECT_EQ(store.getIntegerForKey("LevelNumber1", 0), 0);  // absent: the default
        EXPECT_EQ(store.getIntegerForKey("CoinScore", 201), 201);
        EXPECT_FALSE(store.getBoolForKey("Cartoonlevel2"));
        EXPECT_TRUE(store.getBoolForKey("Cartoonlevel2", true));

        store.setBoolForKey("LevelNumber1", true);
        store.setBoolForKey("Cartoonlevel3", false);
        store.setIntegerForKey("CoinScore", 201);
        store.setIntegerForKey("CoinScore", -45);  // overwrites
        EXPECT_EQ(store.getIntegerForKey("LevelNumber1", 0), 1);
        // The process "ends" here without a flush: every write is durable.
    }
    UserDefault store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getIntegerForKey("LevelNumber1", 0), 1);
    EXPECT_TRUE(store.getBoolForKey("LevelNumber1"));
    // The default is the opposite of the stored value, so a stored false that was mistaken for an
    // absent key would show up as true here, and as 7 in the next check.
    EXPECT_FALSE(store.getBoolForKey("Cartoonlevel3", true));
    EXPECT_EQ(store.getIntegerForKey("Cartoonlevel3", 7), 0);
    EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), -45);
    store.close();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Cartoonlevel3|bool|0", "CoinScore|int|-45",
                                                "LevelNumber1|bool|1"}));
}

TEST_F(Settings, KeysAreDataNotSql) {
    UserDefault store;
    ASSERT_TRUE(store.open(path_));
    // Pasted into a statement as text, the quote would end the literal early and the rest would
    // run as SQL. The key has to come back as an ordinary name, with the table still usable for
    // CoinScore.
    const std::string nasty = "x'); DROP TABLE settings; --";
    store.setIntegerForKey(nasty, 5);
    store.setIntegerForKey("CoinScore", 9);
    EXPECT_EQ(store.getIntegerForKey(nasty, 0), 5);
    EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), 9);
    // A key with an embedded NUL is not cut short onto another key.
    store.setIntegerForKey(std::string("Coin\0Score", 10), 3);
    // The key just written is ten bytes long: Coin, the NUL, then Score. The explicit length keeps
    // the part after the NUL, and as a different key it leaves the 9 untouched.
    EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), 9);
}

TEST_F(Settings, ValuesEditedOutsideTheIntRangeAreClamped) {
    {
        // Opened only to have the store create its table, which the direct INSERT below needs.
        UserDefault store;
        ASSERT_TRUE(store.open(path_));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('big', 'int', 99999999999), "
                           "('small', 'int', -99999999999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    UserDefault store;
    ASSERT_TRUE(store.open(path_));
    // Plain narrowing to 32 bits would turn 99999999999 into 1215752191, a believable but wrong
    // score. The store must give the nearest int instead, 2147483647 here and -2147483648 for the
    // negative row.
    EXPECT_EQ(store.getIntegerForKey("big", 0), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("small", 0), INT_MIN);
}

// Runs three kinds of damage in turn at the same path. Each pass leaves a good database there,
// which the next case overwrites or removes, while the files moved aside pile up and push the
// number in the new name from 1 to 3.
TEST_F(Settings, DamagedDatabaseIsMovedAsideAndAFreshOneWorks) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const std::string& p) { writeFile(p, std::string(4096, 'x')); }},
        {"wrong schema",
         [](const std::string& p) {
             // The healthy database left by the previous pass has to go first, or CREATE TABLE
             // would fail because settings already exists.
             fs::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings(name TEXT, value TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"truncated database",
         [](const std::string& p) {
             fs::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value "
                          "INTEGER NOT NULL);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                          "< 2000) INSERT INTO settings SELECT 'key' || i, 'int', i FROM n;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             std::string bytes = readFile(p);
             // 2000 rows fill many pages, so the first half still starts with a valid SQLite
             // header. The damage lies in the missing pages, which a look at the first bytes would
             // not reveal.
             writeFile(p, bytes.substr(0, bytes.size() / 2));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        c.damage(path_);
        // Read before the open, which moves this file away and puts a new one in its place.
        const std::string damagedBytes = readFile(path_);
        engine::LogCapture log;
        UserDefault store;
        EXPECT_TRUE(store.open(path_)) << c.what;
        EXPECT_EQ(log.count("E/settings: "), 1u) << c.what;
        EXPECT_EQ(log.count("damaged"), 1u) << c.what;
        EXPECT_EQ(log.count(path_), 1u) << c.what;

        // The user's file is kept, byte for byte, under a new name each time.
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << c.what;
        EXPECT_EQ(readFile(aside), damagedBytes) << c.what;

        store.setBoolForKey("LevelNumber2", true);
        EXPECT_EQ(store.getIntegerForKey("LevelNumber2", 0), 1) << c.what;
        // The truncated case had a row key1 with value 1. Getting the default shows that the fresh
        // database starts empty and takes over no rows from the damaged one.
        EXPECT_EQ(store.getIntegerForKey("key1", -1), -1) << c.what;
        store.close();
        UserDefault again;
        engine::LogCapture quiet;
        EXPECT_TRUE(again.open(path_));
        EXPECT_EQ(again.getIntegerForKey("LevelNumber2", 0), 1) << c.what;
        // A second open stays silent, so the replacement is itself accepted as a sound database
        // and not moved aside again.
        EXPECT_TRUE(quiet.lines().empty()) << c.what;
    }
}

TEST_F(Settings, DamagedDatabaseThatCannotBeMovedIsLeftAloneAndNotReportedAsMoved) {
    writeFile(path_, std::string(4096, 'x'));
    // An immutable folder refuses the rename, even to root.
    const std::string folder = dir_.string();
    if (std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr is not available here";
    // Clears the immutable flag however the test body ends, a failed ASSERT included. This happens
    // before TearDown, which could not delete the folder otherwise.
    struct Unlock {
        std::string folder;
        ~Unlock() { (void)std::system(("chattr -i '" + folder + "'").c_str()); }
    } unlock{folder};

    engine::LogCapture log;
    UserDefault store;
    EXPECT_FALSE(store.open(path_));
    EXPECT_EQ(log.count("moved aside to"), 0u);
    EXPECT_EQ(log.count("fresh one started"), 0u);
    EXPECT_EQ(log.count("cannot move the damaged"), 1u);
    EXPECT_EQ(log.count("left as it is"), 1u);
    EXPECT_EQ(log.count("in memory"), 1u);
    store.setIntegerForKey("CoinScore", 7);
    EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), 7);
    store.close();
    EXPECT_EQ(readFile(path_), std::string(4096, 'x'));
    EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
}

// A folder that refuses new files, even to root (the journal beside the
// database is one); false where that cannot be arranged.
bool makeFolderReadOnly(const std::string& folder) {
    if (std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) == 0) return true;
    // Root ignores permission bits, so chmod only counts as read-only for an ordinary user; as
    // root without chattr the answer is false.
    return ::geteuid() != 0 && ::chmod(folder.c_str(), 0555) == 0;
}
// The immutable flag is cleared first because chmod fails while it is set. Both calls do no harm
// on a folder that is already writable, so a pass can start with this one.
void makeFolderWritable(const std::string& folder) {
    (void)std::system(("chattr -i '" + folder + "' 2>/dev/null").c_str());
    ::chmod(folder.c_str(), 0755);
}

TEST_F(Settings, AReadOnlyFolderIsFoundAtOpenOrFirstWriteAndTheRunGoesOnInMemory) {
    for (bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen ? "read-only before the open" : "read-only after the open");
        makeFolderWritable(dir_.string());
        fs::remove(path_);
        {
            UserDefault store;
            ASSERT_TRUE(store.open(path_));
            store.setIntegerForKey("CoinScore", 300);
            store.setBoolForKey("LevelNumber2", true);
        }
        // Holds CoinScore 300 and LevelNumber2 1, the state the file must still have at the end
        // although the store answers 450 by then.
        const auto before = rows();
        engine::LogCapture log;
        UserDefault store;
        if (atOpen && !makeFolderReadOnly(dir_.string()))
            GTEST_SKIP() << "no way to make a folder read-only here";
        // With the folder already read-only the open itself notices and returns false. Otherwise
        // it succeeds, and only the first blocked write makes the store switch to memory.
        EXPECT_EQ(store.open(path_), !atOpen);
        if (!atOpen) {
            EXPECT_TRUE(log.lines().empty());
            ASSERT_TRUE(makeFolderReadOnly(dir_.string()));
        }
        store.setIntegerForKey("CoinScore", 450);
        store.setIntegerForKey("Foodlevel3", 1);
        EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), 450);
        EXPECT_EQ(store.getIntegerForKey("Foodlevel3", 0), 1);
        EXPECT_TRUE(store.getBoolForKey("LevelNumber2", false)) << "what the file held is kept";
        // Two writes follow the switch or cause it, yet there is one line. In the second pass it
        // names CoinScore, the first key that failed, and Foodlevel3 adds nothing.
        ASSERT_EQ(log.lines().size(), 1u) << "said once";
        EXPECT_NE(log.lines()[0].find(atOpen ? "cannot write " + path_
                                             : "cannot store key \"CoinScore\" in " + path_),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("nothing will be saved"), std::string::npos);
        store.close();
        makeFolderWritable(dir_.string());
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(Settings, TheWriteProbeLeavesAWritableDatabaseAsItWas) {
    {
        UserDefault store;
        ASSERT_TRUE(store.open(path_));
        store.setIntegerForKey("CoinScore", 5);
    }
    const std::string bytes = readFile(path_);
    engine::LogCapture log;
    UserDefault store;
    EXPECT_TRUE(store.open(path_));
    store.close();
    EXPECT_TRUE(log.lines().empty());
    // Equal bytes mean that opening to test for write access commits no change, and the missing
    // journal means no transaction was left half done.
    EXPECT_EQ(readFile(path_), bytes);
    EXPECT_FALSE(fs::exists(path_ + "-journal"));
}

// Another program holding the file for a moment (a player's sqlite3 shell)
// costs the write it blocks, not every write after it.
TEST_F(Settings, AWriteBlockedByAnotherProgramLeavesTheStoreOnItsFile) {
    UserDefault store;
    ASSERT_TRUE(store.open(path_));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // The exclusive transaction locks other connections out of the file until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        engine::LogCapture log;
        store.setIntegerForKey("CoinScore", 1);  // waits out the busy timeout, then fails
        EXPECT_EQ(log.count("cannot store key"), 1u);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.setIntegerForKey("CoinScore", 2);
    store.close();
    // The 1 is lost and the 2 is on disk. Had the store fallen back to memory after the blocked
    // write, the file would hold no row at all.
    EXPECT_EQ(rows(), std::vector<std::string>{"CoinScore|int|2"});
}

TEST_F(Settings, UnopenableLocationFallsBackToMemoryAndSaysSo) {
    // A regular file stands where the path needs a folder, so nobody can create the database below
    // it, root included.
    writeFile((dir_ / "file").string(), "not a folder");
    engine::LogCapture log;
    UserDefault store;
    EXPECT_FALSE(store.open((dir_ / "file" / "settings.db").string()));
    EXPECT_GE(log.count("E/settings: "), 1u);
    EXPECT_EQ(log.count("in memory"), 1u);
    store.setIntegerForKey("CoinScore", 12);
    EXPECT_EQ(store.getIntegerForKey("CoinScore", 0), 12);
}

TEST_F(Settings, SharedStoreUsesTheConfiguredPathAndCreatesFolders) {
    const std::string nested = (dir_ / "a" / "b" / "settings.db").string();
    UserDefault::setPath(nested);
    // Drops a store left by earlier code, so that getInstance has to build a new one from the path
    // just set.
    UserDefault::destroyInstance();
    UserDefault* store = UserDefault::getInstance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, UserDefault::getInstance());
    EXPECT_EQ(store->openPath(), nested);
    store->setIntegerForKey("CoinScore", 3);
    EXPECT_TRUE(fs::exists(nested));
    UserDefault::destroyInstance();
    UserDefault::setPath("");
}

TEST(SettingsPath, DefaultFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied now, because setenv and unsetenv may invalidate what getenv returned. Afterwards the
    // old pointers only tell whether each variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(UserDefault::defaultPath(), "/data/xdg/mosaico/settings.db");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(UserDefault::defaultPath(), "/home/player/.local/share/mosaico/settings.db");
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Settings, WritesAndFlushesAreTraced) {
    std::vector<std::string> lines;
    engine::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    UserDefault store;
    ASSERT_TRUE(store.open(path_));
    store.setIntegerForKey("CoinScore", 201);
    store.setBoolForKey("LevelNumber1", true);
    store.flush();
    store.getIntegerForKey("CoinScore", 0);  // reads are not traced
    // The exact list also shows that opening the store traces nothing, and that a bool is written
    // as true, not as the 1 kept in its row.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  R"({"t":0.000,"ev":"store","op":"set_int","key":"CoinScore","value":201})",
                  R"({"t":0.000,"ev":"store","op":"set_bool","key":"LevelNumber1","value":true})",
                  R"({"t":0.000,"ev":"store","op":"flush"})"}));
}

}  // namespace
