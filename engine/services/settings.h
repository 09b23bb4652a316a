// Stored settings: the game's progress keys in one SQLite database per
// installation.
//
// The database has one table,
//   settings(key TEXT PRIMARY KEY,
//            type TEXT NOT NULL CHECK (type IN ('int', 'bool')),
//            value INTEGER NOT NULL)
// so a player or a tool can read and edit it with the sqlite3 shell. Every
// write is its own transaction with synchronous=FULL: a key written survives
// a crash right after the call, and flush() has nothing left to do. A
// boolean is stored as 0 or 1, so a key stored true reads back as the
// integer 1.
//
// A file that is not a database, or fails the integrity or schema check, is
// moved aside to "<path>.damaged-<n>" (kept for the user) with one log line,
// and a fresh database is started in its place. When no file can be opened,
// or the one there cannot be written (a read-only folder, checked when it
// opens, or a disk that fills later), the store says so once and keeps
// working in memory for this run, starting from what the file held.
//
// Usage: the platform layer calls UserDefault::setPath() (from --data) before
// the game's first getInstance(); tests may open their own UserDefault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
  public:
    UserDefault() = default;
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    /// The engine's one store, opened at path() on first use.
    static UserDefault* getInstance();
    /// Closes the one store (the next getInstance() opens it again).
    static void destroyInstance();
    /// Where the one store lives; takes effect at the next open. Missing
    /// folders are created when it opens.
    static void setPath(std::string path);
    static std::string path();
    /// $XDG_DATA_HOME/mosaico/settings.db, or ~/.local/share/mosaico/settings.db.
    static std::string defaultPath();

    /// Opens (or creates) the database at `path`, replacing any open one.
    /// False only when the store had to fall back to memory.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& openPath() const { return path_; }

    /// The stored value of `key` whatever its type (a bool reads as 0 or 1),
    /// clamped to the int range; `defaultValue` when absent.
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    void setIntegerForKey(std::string_view key, int value);
    /// True when the stored value is not 0; `defaultValue` when absent.
    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    void setBoolForKey(std::string_view key, bool value);
    /// Every write is already durable; kept because the game calls it.
    void flush();

  private:
    bool openFile(const std::string& path);
    bool prepareStatements();
    /// The new name of the file, or "" when it could not be moved.
    std::string moveAside(const std::string& path);
    bool readValue(std::string_view key, int64_t& out);
    void write(std::string_view key, const char* type, int64_t value);
    /// Says once (after `why`, if given) that nothing will be saved, and goes
    /// on with a copy of the open database (if any) in memory.
    void keepInMemory(const std::string& why);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool inMemory_ = false;
};

}  // namespace engine
