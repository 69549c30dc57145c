#include "engine/services/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/portable/float_text.h"
#include "engine/services/durable.h"
#include "engine/services/log.h"
#include "engine/services/prefs_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Kind numbers as stored in the file; files on players' devices hold them, so
// never renumber.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;

// How long a write waits for another process holding the file (a second copy
// of the game) before it counts as failed; long enough to ride out that
// copy's own commit, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 250;

// Folding the log back into the file (a checkpoint) copies its pages and
// waits for two fsyncs: milliseconds, too long for a frame. The game does it
// when it loads a scene (Prefs::checkpoint), where a frame is long anyway;
// only a log that grows this large without a load in between (an hour of a
// slider dragged at 60 writes a second) is folded in by the write itself.
constexpr sqlite3_int64 kLogCapBytes = 64ll << 20;

struct Value {
    int kind = kKindInt;
    int ival = 0;
    float fval = 0.0f;
};

struct State {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value> values;
    // Keys whose latest value is only in memory because a write failed. They
    // go out with the next write that works, so a disk that was full for a
    // while loses nothing once space is back.
    std::set<std::string> unsaved;
    bool writeFailureReported = false;
    int logPages = 0;  // pages in the log since the last checkpoint
    int logCapPages = 0;
    int trace = -1;  // TRACTOR_PREFS_TRACE's file, or none
};

State& state() {
    static State s;
    return s;
}

enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

Attempt fail(int rc, sqlite3* db) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Outcome::Damaged : Outcome::Unavailable,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// The file holds our table but not in the shape this code wrote it.
Attempt wrongShape(std::string what) {
    return {Outcome::Damaged, std::move(what)};
}

// This SQLite is built to read "file:" names as URIs; a store path must always
// mean a file, so relative paths are anchored to the current folder.
std::string fileName(const std::string& path) {
    return path.starts_with('/') ? path : "./" + path;
}

// Checked before SQLite sees the file, so that a file which is not a database
// at all is moved aside exactly as it was found.
bool notADatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;  // missing or unreadable is no sign of damage
    static constexpr char kMagic[16] = "SQLite format 3";
    char head[sizeof kMagic];
    in.read(head, sizeof head);
    const auto n = static_cast<std::size_t>(in.gcount());
    return n > 0 && std::memcmp(head, kMagic, n) != 0;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Loads every row. A row this store could never have written means the file
// was changed by something else, and none of it is trusted.
Attempt load(sqlite3* db, std::map<std::string, Value>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        Attempt a = fail(rc, db);
        if ((rc & 0xff) == SQLITE_ERROR) a.outcome = Outcome::Damaged;  // missing columns
        return a;
    }
    Attempt result;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            result = wrongShape("a key that is not text");
            break;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        Value v;
        v.kind = sqlite3_column_int(st, 1);
        if (v.kind == kKindInt) {
            const sqlite3_int64 i = sqlite3_column_int64(st, 2);
            if (sqlite3_column_type(st, 2) != SQLITE_INTEGER ||
                i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
                result = wrongShape("an integer value out of range under key " + key);
                break;
            }
            v.ival = static_cast<int>(i);
        } else if (v.kind == kKindFloat) {
            if (sqlite3_column_type(st, 3) == SQLITE_NULL) {
                // SQLite stores a NaN as NULL, and only a NaN is written that way.
                v.fval = std::numeric_limits<float>::quiet_NaN();
            } else {
                const double d = sqlite3_column_double(st, 3);
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    result = wrongShape("a float value out of range under key " + key);
                    break;
                }
                v.fval = static_cast<float>(d);
            }
        } else {
            result = wrongShape("an unknown value kind under key " + key);
            break;
        }
        out[std::move(key)] = v;
    }
    if (result.outcome == Outcome::Ok && rc != SQLITE_DONE) result = fail(rc, db);
    sqlite3_finalize(st);
    if (result.outcome != Outcome::Ok) out.clear();
    return result;
}

// Runs the full integrity check; the store is a few pages, so this costs
// nothing at start-up and catches damage a plain read of the table would miss.
// The quick form is not enough: it skips the key index, and a key changed in
// the table but not in its index loads fine, then takes every later write to
// the real key into the changed row, so those writes read back as 0 after a
// restart.
Attempt check(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db);
    Attempt result;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string verdict = text ? text : "";
        if (verdict != "ok") result = wrongShape("integrity check: " + verdict);
    } else {
        result = fail(rc, db);
    }
    sqlite3_finalize(st);
    return result;
}

// The one table this store makes, as SQLite keeps its text. A table changed by
// anything else (a column more, a CHECK, a trigger, another type) can turn
// writes away or drop them without a word, so only this exact shape is used.
constexpr std::string_view kColumns =
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL)";

// The file holds nothing but this store's table and the index SQLite keeps
// for its key (and statistics SQLite may gather); an empty file is a new store.
Attempt checkSchema(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db);
    auto text = [st](int col) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return std::string(t ? t : "");
    };
    Attempt result;
    while (result.outcome == Outcome::Ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string type = text(0), name = text(1), sql = text(2);
        if (type == "table" && name == "kv") {
            if (sql != "CREATE TABLE kv" + std::string(kColumns))
                result = wrongShape("its table is not in the shape this game makes");
        } else if (type == "index" && name == "sqlite_autoindex_kv_1" &&
                   sqlite3_column_type(st, 2) == SQLITE_NULL) {
        } else if (type == "table" && name.starts_with("sqlite_stat")) {
        } else {
            result = wrongShape("it holds " + std::string(type == "index" ? "an " : "a ") +
                                (type.empty() ? "object" : type) + " this game does not make");
        }
    }
    if (result.outcome == Outcome::Ok && rc != SQLITE_DONE) result = fail(rc, db);
    sqlite3_finalize(st);
    return result;
}

// Called by SQLite after each commit with the log's length in pages.
int afterCommit(void* state, sqlite3* db, const char* schema, int pages) {
    auto& s = *static_cast<State*>(state);
    s.logPages = pages;
    if (pages >= s.logCapPages && sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE,
                                                            nullptr, nullptr) == SQLITE_OK)
        s.logPages = 0;
    return SQLITE_OK;
}

int pageSize(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        size = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return size > 0 ? size : 4096;
}

Attempt configure(State& s) {
    sqlite3* db = s.db;
    // Checked before anything is written, the journal mode included.
    if (Attempt a = check(db); a.outcome != Outcome::Ok) return a;
    if (Attempt a = checkSchema(db); a.outcome != Outcome::Ok) return a;

    // WAL with synchronous=NORMAL: a commit is appended to the log file by a
    // write() before the call returns, so it is in the kernel and survives the
    // game being killed (the phone's system ends apps that way all the time).
    // Only a power loss or kernel crash can lose the last commits, and even
    // then the file stays consistent. That trade keeps an fsync, which can
    // stall a frame for tens of milliseconds on phone flash, out of every write.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc, db);
    if ((rc = exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, db);
    // Checkpoints move out of the writes (see kLogCapBytes).
    s.logCapPages = static_cast<int>(kLogCapBytes / pageSize(db));
    sqlite3_wal_hook(db, afterCommit, &s);

    rc = exec(db, ("CREATE TABLE IF NOT EXISTS kv" + std::string(kColumns)).c_str());
    if (rc != SQLITE_OK) {
        Attempt a = fail(rc, db);
        if ((rc & 0xff) == SQLITE_ERROR) a.outcome = Outcome::Damaged;  // a kv that is no table
        return a;
    }
    rc = sqlite3_prepare_v3(db,
                            "INSERT INTO kv(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4)"
                            " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind,"
                            " ival = excluded.ival, fval = excluded.fval",
                            -1, SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr);
    if (rc != SQLITE_OK) {
        Attempt a = fail(rc, db);
        // Missing columns, or a key that is not the primary key.
        if ((rc & 0xff) == SQLITE_ERROR) a.outcome = Outcome::Damaged;
        return a;
    }
    // SQLite quietly opens a write-protected file read-only; say so now rather
    // than on the first write.
    if (sqlite3_db_readonly(db, "main") == 1)
        return {Outcome::Unavailable, "the file is read-only"};
    return load(db, s.values);
}

void closeDb(State& s) {
    sqlite3_finalize(s.upsert);
    s.upsert = nullptr;
    sqlite3_close_v2(s.db);
    s.db = nullptr;
}

Attempt attempt(State& s, const std::string& path) {
    if (path.empty()) return {Outcome::Unavailable, "no path given"};
    // Before anything opens it: a pipe would block start-up for good, and a
    // link would have the game write to some other file.
    if (std::string why = prefs_file::notAFile(path); !why.empty()) return {Outcome::Damaged, why};
    if (notADatabase(path)) return {Outcome::Damaged, "not a database"};
    // SQLite opens a write-protected file or log read-only without a word.
    if (std::string why = prefs_file::cannotWrite(path); !why.empty())
        return {Outcome::Unavailable, why};
    int rc = sqlite3_open_v2(fileName(path).c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Attempt a;
    if (rc != SQLITE_OK) {
        a = fail(rc, s.db);
    } else {
        // Until the file has passed every check, closing must not fold the
        // log into it: a damaged file is kept aside as it was found.
        sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
        // The game is the file's only user while it runs. Holding the lock
        // for the whole session (taken before the first read, so the log's
        // index lives in memory, not in a shared -shm file) saves the two
        // file-lock calls each write would otherwise make, about a third of
        // its cost, and keeps a second copy of the game from writing to it.
        // A new store gets small pages: a write appends one page to the log,
        // and the whole store is a few dozen short rows. (An existing file
        // keeps the page size it was made with.)
        if (exec(s.db, "PRAGMA locking_mode=EXCLUSIVE") != SQLITE_OK ||
            exec(s.db, "PRAGMA page_size=1024") != SQLITE_OK) {
            a = fail(sqlite3_errcode(s.db), s.db);
        } else {
            a = configure(s);
        }
    }
    if (a.outcome == Outcome::Ok) {
        sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } else {
        closeDb(s);
        s.values.clear();
    }
    return a;
}

// The path as an SQLite URI, every byte outside the unreserved set escaped.
std::string fileUri(const std::string& path, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    for (const char ch : (ec ? fs::path(path) : full).string()) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool loadWith(State& s, const std::string& name, int flags) {
    sqlite3* db = nullptr;
    bool loaded = false;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        loaded = check(db).outcome == Outcome::Ok && load(db, s.values).outcome == Outcome::Ok;
    }
    sqlite3_close_v2(db);
    if (!loaded) s.values.clear();
    return loaded;
}

// When the folder or file cannot be written, the saved values may still be
// readable; showing them beats showing a fresh install for this run. A WAL
// store in a folder that cannot be written has no shared-memory file to read
// through, and only opens when SQLite is told nobody is changing the file.
bool loadReadOnly(State& s, const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    return loadWith(s, fileName(path), SQLITE_OPEN_READONLY) ||
           loadWith(s, fileUri(path, "mode=ro&immutable=1"),
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// Renames the damaged file and its companions to PATH.damaged-N (-wal, -shm,
// -journal follow it), never deleting anything. A companion left behind would
// be replayed into the fresh store, so failing to move one is a failure.
bool moveAside(const std::string& path, std::string& aside, std::string& why) {
    using prefs_file::kCompanions;
    std::error_code ec;
    auto present = [&ec](const std::string& p) { return fs::exists(fs::symlink_status(p, ec)); };
    for (int n = 1;; ++n) {
        const std::string base = path + ".damaged-" + std::to_string(n);
        bool taken = present(base);
        for (const char* c : kCompanions) taken = taken || present(base + c);
        if (taken) continue;
        fs::rename(path, base, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        for (const char* c : kCompanions) {
            if (!present(path + c)) continue;
            fs::rename(path + c, base + c, ec);
            if (ec) {
                why = "moved the file to " + base + " but not its " + c + ": " + ec.message();
                return false;
            }
        }
        aside = base;
        return true;
    }
}

bool writeRow(State& s, const std::string& key, std::string& why) {
    const Value& v = s.values.at(key);
    sqlite3_stmt* st = s.upsert;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, v.kind);
    if (v.kind == kKindInt) {
        sqlite3_bind_int(st, 3, v.ival);
        sqlite3_bind_null(st, 4);
    } else {
        sqlite3_bind_null(st, 3);
        sqlite3_bind_double(st, 4, static_cast<double>(v.fval));
    }
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) why = sqlite3_errmsg(s.db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

// Commits every unsaved key: one upsert in its own transaction normally, or
// one transaction for all keys still waiting after a failed write.
void flush(State& s) {
    if (!s.db || s.unsaved.empty()) return;
    std::string why;
    const bool batch = s.unsaved.size() > 1;
    bool ok = !batch || exec(s.db, "BEGIN IMMEDIATE") == SQLITE_OK;
    if (!ok) why = sqlite3_errmsg(s.db);
    for (auto it = s.unsaved.begin(); ok && it != s.unsaved.end(); ++it) ok = writeRow(s, *it, why);
    if (ok && batch && exec(s.db, "COMMIT") != SQLITE_OK) {
        ok = false;
        why = sqlite3_errmsg(s.db);
    }
    if (!sqlite3_get_autocommit(s.db)) exec(s.db, "ROLLBACK");
    if (ok) {
        s.unsaved.clear();
    } else if (!s.writeFailureReported) {
        s.writeFailureReported = true;
        Log::error("Saved progress at " + s.path + " could not be written (" + why +
                   "); changes are kept in memory and saved with the next write that succeeds");
    }
}

// One write() per line on an O_APPEND file: a line is whole or absent,
// whenever the process dies.
void openTrace(State& s) {
    const char* file = std::getenv("TRACTOR_PREFS_TRACE");
    if (!file || !*file) return;
    s.trace = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (s.trace < 0)
        Log::error(std::string("Saved progress writes cannot be traced to ") + file + " (" +
                   std::strerror(errno) + ")");
}

void trace(const std::string& key, const std::string& text) {
    const State& s = state();
    if (s.trace < 0) return;
    const std::string line = key + " " + text + "\n";
    // Nothing of the game depends on the trace: a line that cannot be
    // written is left out, and the reader sees one missing.
    if (::write(s.trace, line.data(), line.size()) < 0) return;
}

void store(const std::string& key, const Value& v) {
    State& s = state();
    s.values[key] = v;
    if (!s.db) return;
    s.unsaved.insert(key);
    flush(s);
}

}  // namespace

bool Prefs::open(const std::string& path) {
    close();
    State& s = state();
    s.path = path;
    openTrace(s);
    Attempt a = attempt(s, path);
    if (a.outcome == Outcome::Damaged) {
        std::string aside;
        std::string why;
        if (!moveAside(path, aside, why)) {
            Log::error("Saved progress at " + path + " was unreadable (" + a.reason +
                       ") and could not be kept aside (" + why +
                       "); started fresh, and changes are kept in memory only until the game "
                       "closes");
            return false;
        }
        Log::error("Saved progress at " + path + " was unreadable (" + a.reason + "); kept it as " +
                   aside + " and started fresh");
        a = attempt(s, path);
        if (a.outcome == Outcome::Ok) return true;
        Log::error("Saved progress at " + path + " could not be created (" + a.reason +
                   "); changes are kept in memory only until the game closes");
        return false;
    }
    if (a.outcome == Outcome::Ok) return true;
    if (loadReadOnly(s, path)) {
        Log::error("Saved progress at " + path + " could not be opened for writing (" + a.reason +
                   "); loaded it read-only, and changes are kept in memory only until the game "
                   "closes");
    } else {
        Log::error("Saved progress at " + path + " could not be opened (" + a.reason +
                   "); changes are kept in memory only until the game closes");
    }
    return false;
}

void Prefs::checkpoint() {
    State& s = state();
    if (!s.db || s.logPages == 0) return;
    // TRUNCATE also gives the log file's space back.
    if (sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
        SQLITE_OK)
        s.logPages = 0;
}

void Prefs::close() {
    State& s = state();
    flush(s);  // a last chance for values a failed write left in memory
    closeDb(s);
    if (s.trace >= 0) ::close(s.trace);
    s = State{};
}

int Prefs::getInt(const std::string& key) {
    const auto& values = state().values;
    const auto it = values.find(key);
    return it != values.end() && it->second.kind == kKindInt ? it->second.ival : 0;
}

float Prefs::getFloat(const std::string& key) {
    const auto& values = state().values;
    const auto it = values.find(key);
    return it != values.end() && it->second.kind == kKindFloat ? it->second.fval : 0.0f;
}

void Prefs::setInt(const std::string& key, int value) {
    store(key, {kKindInt, value, 0.0f});
    const std::string text = "int " + std::to_string(value);
    durable::valueWritten(key, text);
    trace(key, text);
}

void Prefs::setFloat(const std::string& key, float value) {
    store(key, {kKindFloat, 0, value});
    const std::string text = "float " + floatText(value);
    durable::valueWritten(key, text);
    trace(key, text);
}

std::vector<std::pair<std::string, std::string>> Prefs::dump() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, v] : state().values) {
        out.emplace_back(key, v.kind == kKindInt ? "int " + std::to_string(v.ival)
                                                 : "float " + floatText(v.fval));
    }
    return out;
}

}  // namespace engine
