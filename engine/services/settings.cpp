#include "engine/services/settings.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/services/log.h"
#include "engine/services/trace.h"

namespace engine {

namespace {
constexpr const char* kTag = "settings";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
    "('int', 'bool')), value INTEGER NOT NULL)";

std::unique_ptr<UserDefault>& sharedStore() {
    static std::unique_ptr<UserDefault> store;
    return store;
}

std::string& configuredPath() {
    static std::string p;
    return p;
}

// Errors that say the file itself is bad, as opposed to being busy or
// unreadable for now; only these justify moving the user's file aside.
bool meansDamaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct CheckResult {
    bool ok = true;
    bool damaged = false;
    std::string reason;
};
}  // namespace

UserDefault::~UserDefault() {
    close();
}

UserDefault* UserDefault::getInstance() {
    auto& store = sharedStore();
    if (!store) {
        store = std::make_unique<UserDefault>();
        store->open(path());
    }
    return store.get();
}

void UserDefault::destroyInstance() {
    sharedStore().reset();
}

void UserDefault::setPath(std::string p) {
    configuredPath() = std::move(p);
}

std::string UserDefault::path() {
    return configuredPath().empty() ? defaultPath() : configuredPath();
}

std::string UserDefault::defaultPath() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "mosaico" / "settings.db").string();
}

void UserDefault::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool UserDefault::openFile(const std::string& p) {
    close();
    int rc = sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log(LogPriority::error, kTag,
            "cannot open " + p + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        close();
        return false;
    }
    // A user with the sqlite3 shell open on the file should delay us, not
    // make a write fail.
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

// Runs the integrity and schema checks and creates the table in an empty
// database.
static CheckResult checkDatabase(sqlite3* db) {
    CheckResult result;
    auto fail = [&](int rc, std::string what) {
        result.ok = false;
        result.damaged = meansDamaged(rc);
        result.reason = std::move(what) + ": " + sqlite3_errmsg(db);
        return result;
    };

    int rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "reading it");

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(stmt);
        return fail(rc, "integrity check");
    }
    const unsigned char* verdict = sqlite3_column_text(stmt, 0);
    std::string verdictText = verdict ? reinterpret_cast<const char*>(verdict) : "";
    sqlite3_finalize(stmt);
    if (verdictText != "ok") {
        result.ok = false;
        result.damaged = true;
        result.reason = "integrity check failed: " + verdictText;
        return result;
    }

    rc = sqlite3_prepare_v2(db,
                            "SELECT name, upper(type), \"notnull\", pk FROM "
                            "pragma_table_info('settings') ORDER BY cid",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema check");
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    static const Column expected[] = {
        {"key", "TEXT", 0, 1}, {"type", "TEXT", 1, 0}, {"value", "INTEGER", 1, 0}};
    int columns = 0;
    bool schemaOk = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (columns >= 3) {
            schemaOk = false;
            ++columns;
            continue;
        }
        const Column& want = expected[columns++];
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        // The primary key column may or may not carry NOT NULL.
        if (text(0) != want.name || text(1) != want.type ||
            sqlite3_column_int(stmt, 3) != want.pk ||
            (want.notNull && sqlite3_column_int(stmt, 2) != 1))
            schemaOk = false;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(rc, "schema check");
    if (columns != 0 && (columns != 3 || !schemaOk)) {
        result.ok = false;
        result.damaged = true;
        result.reason = "the settings table has an unexpected schema";
        return result;
    }
    if (columns == 0) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "creating the settings table");
    }
    return result;
}

// Why nothing can be written to the open database, or "". The probe is a
// write that is rolled back: it needs the journal beside the file, which a
// read-only folder refuses, and leaves the file as it was.
// A database busy in another program is not unwritable, only late.
// Failures that say the file takes no writes at all, as against a moment's
// lock held by another program (busy), which a later write gets past.
static bool unwritable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           primary == SQLITE_FULL || primary == SQLITE_PERM;
}

static std::string writeProblem(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) return "the file is read-only";
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return unwritable(rc) ? sqlite3_errmsg(db) : "";
    std::string why;
    rc = sqlite3_exec(db, "CREATE TABLE settings_write_probe(x)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && unwritable(rc)) why = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

bool UserDefault::prepareStatements() {
    return sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                              "value = excluded.value",
                              -1, &upsert_, nullptr) == SQLITE_OK;
}

std::string UserDefault::moveAside(const std::string& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    for (int n = 1;; ++n) {
        target = p + ".damaged-" + std::to_string(n);
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(p, target, ec);
    if (ec) {
        log(LogPriority::error, kTag,
            "cannot move the damaged " + p + " aside to " + target + ": " + ec.message());
        return {};
    }
    // A journal left next to the damaged file belongs to it, not to the
    // fresh database.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(p + suffix, ec)) fs::rename(p + suffix, target + suffix, ec);
    }
    return target;
}

bool UserDefault::open(const std::string& p) {
    close();
    path_ = p;
    inMemory_ = false;
    std::error_code ec;
    auto parent = std::filesystem::path(p).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    if (openFile(p)) {
        CheckResult check = checkDatabase(db_);
        bool reported = false;  // why the file cannot be used is already logged
        if (!check.ok && check.damaged) {
            close();
            std::string aside = moveAside(p);
            reported = true;
            if (aside.empty()) {
                // Starting afresh would mean writing over the user's file.
                log(LogPriority::error, kTag,
                    p + " is damaged (" + check.reason + ") and is left as it is");
            } else {
                log(LogPriority::error, kTag,
                    p + " is damaged (" + check.reason + "); it was moved aside to " + aside +
                        " and a fresh one started");
                reported = !openFile(p);
                if (!reported) check = checkDatabase(db_);
            }
        }
        if (!reported && check.ok && prepareStatements()) {
            // A folder or file the player cannot write to reads fine: find
            // out now, not at the first key the game stores.
            std::string why = writeProblem(db_);
            if (why.empty()) return true;
            keepInMemory("cannot write " + p + ": " + why);
            return false;
        }
        if (!reported && !check.ok)
            log(LogPriority::error, kTag, "cannot use " + p + ": " + check.reason);
        else if (!reported)
            log(LogPriority::error, kTag, "cannot use " + p + ": " + sqlite3_errmsg(db_));
    }
    close();
    keepInMemory({});
    return false;
}

void UserDefault::keepInMemory(const std::string& why) {
    log(LogPriority::error, kTag,
        (why.empty() ? "" : why + "; ") +
            "keeping settings in memory for this run; nothing will be saved");
    sqlite3* memory = nullptr;
    bool ok = sqlite3_open(":memory:", &memory) == SQLITE_OK;
    // What the file holds so far is still the player's progress: the copy
    // in memory starts from it.
    if (ok && db_) {
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        select_ = upsert_ = nullptr;
        if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main")) {
            sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
        }
    }
    close();
    db_ = memory;
    inMemory_ = true;
    if (!ok || sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !prepareStatements())
        close();
}

bool UserDefault::readValue(std::string_view key, int64_t& out) {
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    bool found = rc == SQLITE_ROW;
    if (found) out = sqlite3_column_int64(select_, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        log(LogPriority::error, kTag,
            "cannot read key \"" + std::string(key) + "\" from " + path_ + ": " +
                sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

void UserDefault::write(std::string_view key, const char* type, int64_t value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, value);
    int rc = sqlite3_step(upsert_);
    const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (why.empty()) return;
    if (inMemory_ || !unwritable(rc)) {
        log(LogPriority::error, kTag, "cannot store key \"" + std::string(key) + "\": " + why);
        return;
    }
    // The file stopped taking writes (a full disk, a folder made read-only):
    // the rest of the run goes on in memory, so what is written reads back.
    keepInMemory("cannot store key \"" + std::string(key) + "\" in " + path_ + ": " + why);
    if (upsert_) write(key, type, value);
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    int64_t v = 0;
    if (!readValue(key, v)) return defaultValue;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    write(key, "int", value);
    Trace::emit("store", Json::object({{"op", "set_int"}, {"key", key}, {"value", value}}));
}

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) {
    int64_t v = 0;
    if (!readValue(key, v)) return defaultValue;
    return v != 0;
}

void UserDefault::setBoolForKey(std::string_view key, bool value) {
    write(key, "bool", value ? 1 : 0);
    Trace::emit("store", Json::object({{"op", "set_bool"}, {"key", key}, {"value", value}}));
}

void UserDefault::flush() {
    Trace::emit("store", Json::object({{"op", "flush"}}));
}

}  // namespace engine
