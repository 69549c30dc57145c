#include "engine/services/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// The killed-writer test re-runs this binary as a child that writes to the
// store until it is killed. The child never reaches GoogleTest: it is caught
// here, while statics are being set up, and exits from the loop.
constexpr const char* kWriterPathEnv = "TRACTOR_PREFS_WRITER_PATH";
constexpr int kWriterFd = 100;  // where the child finds the write end of the ack pipe
constexpr int kWriterMaxRounds = 100000;

[[noreturn]] void runWriterChild(const char* path) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    if (!Prefs::open(path)) _exit(2);
    for (int i = 0; i < kWriterMaxRounds; ++i) {
        const std::string n = std::to_string(i);
        Prefs::setInt("n" + n, i);
        Prefs::setFloat("f" + n, static_cast<float>(i) * 0.5f);
        Prefs::setInt("count", i);
        if (write(kWriterFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(4);
}

[[maybe_unused]] const bool kWriterMode = [] {
    if (const char* path = std::getenv(kWriterPathEnv)) runWriterChild(path);
    return false;
}();

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a store file the way another program would, to build files
// this store never writes itself.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/progress.db";
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Prefs::close();
        engine::Log::removeSink(sink);
        chmod(dir.c_str(), 0700);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Chmod means nothing to root, so the read-only cases check it took hold.
    bool folderIsReadOnly() {
        const std::string probe = dir + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd < 0) return true;
        ::close(fd);
        unlink(probe.c_str());
        return false;
    }

    std::string dir;
    std::string path;
    std::vector<std::string> errors;
    int sink = 0;
};

TEST_F(PrefsTest, FreshStoreReadsZeroAndComparesKeysExactly) {
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("First"), 0);
    EXPECT_EQ(Prefs::getFloat("Sound"), 0.0f);
    EXPECT_TRUE(Prefs::dump().empty());

    Prefs::setInt("PIckUp1", 3);
    EXPECT_EQ(Prefs::getInt("PIckUp1"), 3);
    EXPECT_EQ(Prefs::getInt("Pickup1"), 0);
    EXPECT_EQ(Prefs::getInt("PIckUp1 "), 0);
    EXPECT_EQ(Prefs::getInt(""), 0);

    // A key is read with the kind it was written with; the other kind reads 0.
    Prefs::setFloat("Sound", 1.0f);
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_EQ(Prefs::getFloat("PIckUp1"), 0.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, EmptyFileLeftByAKilledFirstRunOpensAsFresh) {
    writeFile(path, "");
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("First", 1);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("First"), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(PrefsTest, ValuesSurviveARestart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct IntCase {
        std::string key;
        int value;
    };
    struct FloatCase {
        std::string key;
        float value;
    };
    const std::vector<IntCase> ints = {
        {"TotalCoins", 1500},
        {"Lowest", std::numeric_limits<int>::min()},
        {"Highest", std::numeric_limits<int>::max()},
        {"", 7},  // the wheel key of a vehicle with an empty name
        {"it's'); DROP TABLE kv; --", 9},
        {"Räder\nzwei", -4},
        {std::string("nul\0inside", 10), 11},
    };
    const std::vector<FloatCase> floats = {
        {"Sound", 0.1f},        {"PIckUp2FrontSusp", -0.35f},
        {"Big", 3.0e38f},       {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Whole", 16777216.0f}, {"Infinite", -inf},
        {"NotANumber", nan},
    };

    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TotalCoins", 100);  // replaced below
    Prefs::setInt("Changes", 5);       // rewritten as a float below
    for (const auto& c : ints) Prefs::setInt(c.key, c.value);
    for (const auto& c : floats) Prefs::setFloat(c.key, c.value);
    Prefs::setFloat("Changes", 2.5f);
    Prefs::close();
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 0)
        << "close forgets the values; only the file holds them";

    ASSERT_TRUE(Prefs::open(path));
    for (const auto& c : ints) EXPECT_EQ(Prefs::getInt(c.key), c.value) << c.key;
    for (const auto& c : floats) {
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(Prefs::getFloat(c.key))) << c.key;
        } else {
            EXPECT_EQ(Prefs::getFloat(c.key), c.value) << c.key;
        }
    }
    EXPECT_EQ(Prefs::getFloat("Changes"), 2.5f);
    EXPECT_EQ(Prefs::getInt("Changes"), 0);
    EXPECT_EQ(Prefs::dump().size(), ints.size() + floats.size() + 1);
    EXPECT_TRUE(errors.empty());
}

// The game holds the store for its session: another program (or a second
// copy of the game on the same folder) can neither change it nor read a half
// state, and once the game closes it the file is free again.
TEST_F(PrefsTest, WhileTheGameHoldsTheStoreNoOtherProgramChangesIt) {
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TotalCoins", 5);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    const int write = sqlite3_exec(other, "UPDATE kv SET ival = 99", nullptr, nullptr, nullptr);
    EXPECT_EQ(write & 0xff, SQLITE_BUSY) << sqlite3_errmsg(other);
    sqlite3_close(other);

    Prefs::setInt("TotalCoins", 6);  // the game still writes
    Prefs::close();
    runSql(path, "UPDATE kv SET ival = 7 WHERE key = 'TotalCoins'");
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 7);
    EXPECT_TRUE(errors.empty());
}

// A checkpoint waits on the disk for milliseconds: writes leave it to the
// scene loads, and what they wrote is kept either way.
TEST_F(PrefsTest, WritesLeaveTheLogToSceneLoadsWhichFoldItBack) {
    ASSERT_TRUE(Prefs::open(path));
    const auto logBytes = [&] {
        std::error_code ec;
        const auto n = fs::file_size(path + "-wal", ec);
        return ec ? 0 : n;
    };
    // SQLite's own rule would fold the log back at 1,000 pages.
    for (int k = 0; k < 3000; ++k) Prefs::setInt("Key" + std::to_string(k % 40), k);
    EXPECT_GT(logBytes(), 1000u * 1024u);

    engine::Engine e;
    e.registerScene(0, "Empty", [](engine::Scene&) {});
    e.loadSceneNow(0);
    EXPECT_EQ(logBytes(), 0u);

    Prefs::setInt("Key0", -1);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("Key0"), -1);
    EXPECT_EQ(Prefs::getInt("Key39"), 2999);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, DumpListsEveryKeySortedWithKindAndValue) {
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("Level", 3);
    Prefs::setFloat("Sound", 0.5f);
    Prefs::setInt("First", 1);
    Prefs::setFloat("PIckUp1RearSusp", -0.1f);
    Prefs::setInt("MissionCheck", -2);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"First", "int 1"},         {"Level", "int 3"},
        {"MissionCheck", "int -2"}, {"PIckUp1RearSusp", "float -0.1"},
        {"Sound", "float 0.5"},
    };
    EXPECT_EQ(Prefs::dump(), expected);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::dump(), expected);
}

// Kills a writer at random moments; every write it had reported done must be
// in the store afterwards, and the store must open without complaint.
TEST_F(PrefsTest, KilledWriterLosesNoAcknowledgedWrite) {
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> ackTarget(0, 300);
    std::uniform_int_distribution<int> extraMicros(0, 500);

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string store = dir + "/killed-" + std::to_string(round) + ".db";
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kWriterPathEnv) + "=" + store);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], kWriterFd);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_EQ(spawned, 0);

        const int target = ackTarget(rng);
        int last = -1;
        while (last + 1 < target) {
            int index = 0;
            if (read(fds[0], &index, sizeof index) != static_cast<ssize_t>(sizeof index)) break;
            last = index;
        }
        usleep(static_cast<useconds_t>(extraMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        for (int index = 0;
             read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index);)
            last = index;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;

        ASSERT_TRUE(Prefs::open(store));
        EXPECT_TRUE(errors.empty()) << errors.front();
        for (int i = 0; i <= last; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(Prefs::getInt("n" + n), i);
            ASSERT_EQ(Prefs::getFloat("f" + n), static_cast<float>(i) * 0.5f);
        }
        // The write after the last reported one may have landed or not.
        const int count = Prefs::getInt("count");
        EXPECT_TRUE(count == std::max(last, 0) || count == last + 1) << count << " after " << last;
        EXPECT_EQ(Prefs::getInt("n" + std::to_string(last + 2)), 0);
        Prefs::close();
    }
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    const char* reason = "";  // what the error line gives as the cause; any when empty
};

// The one line a store kept aside gives, with its cause when one is expected.
bool keptAside(const std::string& line, const std::string& store, const std::string& reason) {
    const std::string head = "Saved progress at " + store + " was unreadable (" + reason;
    const std::string tail = "); kept it as " + store + ".damaged-1 and started fresh";
    return line.starts_with(head) && line.ends_with(tail) &&
           line.size() > head.size() + tail.size() - (reason.empty() ? 0 : 1);
}

constexpr const char* kForeignTable = "its table is not in the shape this game makes";

// Rebuilds the store's table with other columns, keeping its rows (extra
// columns filled with `fill`); `then` runs after.
void reshape(const std::string& path, const std::string& columns, const std::string& fill = "",
             const std::string& then = "") {
    runSql(path, "ALTER TABLE kv RENAME TO old; CREATE TABLE kv(" + columns +
                     "); INSERT INTO kv SELECT key, kind, ival, fval" +
                     (fill.empty() ? "" : ", " + fill) + " FROM old; DROP TABLE old;" + then);
}

void truncateTo(const std::string& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"zeroed", [](const std::string& p) { writeFile(p, std::string(fs::file_size(p), '\0')); }},
        {"garbage",
         [](const std::string& p) {
             std::mt19937 rng(7);
             std::string bytes(fs::file_size(p), '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             writeFile(p, bytes);
         }},
        {"text file", [](const std::string& p) { writeFile(p, "TotalCoins=999999\n"); }},
        {"cut inside the header", [](const std::string& p) { truncateTo(p, 50); }},
        {"cut inside the first page", [](const std::string& p) { truncateTo(p, 1000); }},
        {"cut inside the second page", [](const std::string& p) { truncateTo(p, 4096 + 1000); }},
        {"last page cut off", [](const std::string& p) { truncateTo(p, fs::file_size(p) - 4096); }},
        {"pages overwritten",
         [](const std::string& p) {
             std::string bytes = readFile(p);
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
             writeFile(p, bytes);
         }},
        {"other table shape",
         [](const std::string& p) {
             runSql(p, "DROP TABLE kv; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);");
         }},
        {"key not unique",
         [](const std::string& p) {
             runSql(p,
                    "DROP TABLE kv; CREATE TABLE kv(key TEXT, kind INTEGER, ival INTEGER, fval "
                    "REAL); INSERT INTO kv VALUES('First', 1, 1, NULL);");
         }},
        {"kv is a view",
         [](const std::string& p) {
             runSql(p,
                    "DROP TABLE kv; CREATE VIEW kv AS SELECT 'First' AS key, 1 AS kind, 1 AS ival,"
                    " NULL AS fval;");
         }},
        {"unknown kind",
         [](const std::string& p) { runSql(p, "INSERT INTO kv VALUES('Other', 9, 1, NULL);"); }},
        {"integer too wide",
         [](const std::string& p) { runSql(p, "UPDATE kv SET ival = 1 << 40 WHERE kind = 1;"); }},
        // Tables another program reshaped with the values still in them: each
        // reads fine, then turns new keys away, drops writes without a word,
        // or stores text that throws the whole store aside at the next start.
        {"a column more that must be filled",
         [](const std::string& p) {
             reshape(p,
                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " ival INTEGER, fval REAL, note TEXT NOT NULL",
                     "''");
         },
         kForeignTable},
        {"a CHECK on the values",
         [](const std::string& p) {
             reshape(p,
                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " ival INTEGER CHECK (ival < 1000), fval REAL");
         },
         kForeignTable},
        {"integers kept as text",
         [](const std::string& p) {
             reshape(p,
                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " ival TEXT, fval REAL",
                     "", "DELETE FROM kv;");
         },
         kForeignTable},
        {"a trigger that drops every change",
         [](const std::string& p) {
             runSql(p, "CREATE TRIGGER keep BEFORE UPDATE ON kv BEGIN SELECT RAISE(IGNORE); END;");
         },
         "it holds a trigger this game does not make"},
        {"an index that turns equal values away",
         [](const std::string& p) {
             runSql(p, "CREATE UNIQUE INDEX one ON kv(kind, ival, fval);");
         },
         "it holds an index this game does not make"},
        {"a link to another store",
         [](const std::string& p) {
             fs::rename(p, p + ".elsewhere");
             fs::create_symlink(p + ".elsewhere", p);
         },
         "a symbolic link, not a file"},
    };
    return list;
}

TEST_F(PrefsTest, DamagedStoreStartsFreshAndIsKeptAside) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        const std::string store = dir + "/" + std::to_string(&damage - damages().data()) + ".db";
        ASSERT_TRUE(Prefs::open(store));
        for (int i = 0; i < 300; ++i) Prefs::setInt("Key" + std::to_string(i), i + 1);
        Prefs::setFloat("Sound", 0.75f);
        Prefs::close();
        ASSERT_FALSE(fs::exists(store + "-wal"));  // a clean close folds the log in

        damage.apply(store);
        const std::string damagedBytes = readFile(store);
        errors.clear();
        EXPECT_TRUE(Prefs::open(store));
        EXPECT_EQ(Prefs::getInt("Key0"), 0);
        EXPECT_EQ(Prefs::getFloat("Sound"), 0.0f);
        EXPECT_TRUE(Prefs::dump().empty());
        const std::string aside = store + ".damaged-1";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(keptAside(errors[0], store, damage.reason)) << errors[0];
        EXPECT_TRUE(readFile(aside) == damagedBytes) << "the damaged file was changed";

        // The fresh store is a real one: it keeps values across a restart.
        Prefs::setInt("First", 1);
        Prefs::close();
        ASSERT_TRUE(Prefs::open(store));
        EXPECT_EQ(Prefs::getInt("First"), 1);
        EXPECT_EQ(errors.size(), 1u);
        Prefs::close();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store)));
        EXPECT_TRUE(readFile(aside) == damagedBytes) << "a write reached the file kept aside";
    }
}

// A pipe where the store should be once held start-up for good; a link
// beside the store would have SQLite read and write another file as its log.
TEST_F(PrefsTest, APipeOrLinkAmongTheStoreFilesIsKeptAsideWithoutBlocking) {
    const std::string elsewhere = dir + "/elsewhere";
    writeFile(elsewhere, "someone else's file");
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
        const char* movedFile;  // the file of the store's set that was not a file
    } cases[] = {
        {"the store is a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "a named pipe, not a file", ""},
        {"its log is a pipe",
         [&] {
             writeFile(path, "");
             ASSERT_EQ(mkfifo((path + "-wal").c_str(), 0600), 0);
         },
         "its -wal is a named pipe, not a file", "-wal"},
        {"its log index is a link",
         [&] {
             writeFile(path, "");
             fs::create_symlink(elsewhere, path + "-shm");
         },
         "its -shm is a symbolic link, not a file", "-shm"},
        {"the store is a link to nowhere", [&] { fs::create_symlink(dir + "/missing", path); },
         "a symbolic link, not a file", ""},
        {"the store is a folder", [&] { fs::create_directory(path); }, "a folder, not a file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != elsewhere) fs::remove_all(e.path());
        c.make();
        errors.clear();
        alarm(20);  // a blocked open ends the test run instead of hanging it
        EXPECT_TRUE(Prefs::open(path));
        alarm(0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(keptAside(errors[0], path, c.reason)) << errors[0];
        const auto kept = fs::symlink_status(path + ".damaged-1" + c.movedFile);
        EXPECT_FALSE(fs::is_regular_file(kept)) << "the odd file was not the one moved aside";
        Prefs::setInt("TotalCoins", 40);
        Prefs::close();
        ASSERT_TRUE(Prefs::open(path));
        EXPECT_EQ(Prefs::getInt("TotalCoins"), 40);
        Prefs::close();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_FALSE(fs::exists(dir + "/missing"));
        EXPECT_EQ(readFile(elsewhere), "someone else's file");
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsTest, DamagedStoreTakesItsLogAlongAndNeverOverwritesAnEarlierOne) {
    writeFile(path, "not a database");
    writeFile(path + "-wal", "log of the damaged file");
    writeFile(path + "-shm", "index of the damaged file");
    writeFile(path + ".damaged-1", "kept from an earlier run");

    EXPECT_TRUE(Prefs::open(path));
    const std::string aside = path + ".damaged-2";
    ASSERT_EQ(errors, std::vector<std::string>{"Saved progress at " + path +
                                               " was unreadable (not a database); kept it as " +
                                               aside + " and started fresh"});
    EXPECT_EQ(readFile(path + ".damaged-1"), "kept from an earlier run");
    EXPECT_EQ(readFile(aside), "not a database");
    EXPECT_EQ(readFile(aside + "-wal"), "log of the damaged file");
    EXPECT_EQ(readFile(aside + "-shm"), "index of the damaged file");

    Prefs::setInt("First", 1);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("First"), 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, ReadOnlyFolderKeepsWorkingInMemoryAndSaysSoOnce) {
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TotalCoins", 250);
    Prefs::close();
    const std::string fresh = dir + "/fresh.db";
    chmod(dir.c_str(), 0500);
    if (!folderIsReadOnly()) GTEST_SKIP() << "file permissions are not enforced for this user";

    // No store yet: nothing can be created, the game runs on defaults.
    EXPECT_FALSE(Prefs::open(fresh));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Saved progress at " + fresh + " could not be opened (", 0), 0u)
        << errors[0];
    for (int i = 0; i < 50; ++i) Prefs::setInt("TotalCoins", i);
    Prefs::setFloat("Sound", 0.5f);
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 49);
    EXPECT_EQ(Prefs::getFloat("Sound"), 0.5f);
    EXPECT_EQ(errors.size(), 1u);
    Prefs::close();

    // A store from an earlier run: its values still show, changes stay in memory.
    errors.clear();
    EXPECT_FALSE(Prefs::open(path));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0].rfind("Saved progress at " + path + " could not be opened for writing (", 0), 0u)
        << errors[0];
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 250);
    for (int i = 0; i < 50; ++i) Prefs::setInt("TotalCoins", 300 + i);
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 349);
    EXPECT_EQ(errors.size(), 1u);
    Prefs::close();
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));

    // A write-protected file in a folder that can be written.
    chmod(dir.c_str(), 0700);
    chmod(path.c_str(), 0400);
    errors.clear();
    EXPECT_FALSE(Prefs::open(path));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Saved progress at " + path +
                  " could not be opened for writing (the file is read-only); loaded it "
                  "read-only, and changes are kept in memory only until the game closes");
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 250);
    Prefs::setInt("TotalCoins", 1);
    EXPECT_EQ(errors.size(), 1u);
    Prefs::close();

    chmod(path.c_str(), 0600);
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 250);
}

// File modes bind no one running as root, so this runs its body in a child
// process as an ordinary user (nobody) when the tests run as root. The body
// returns what went wrong, or nothing; the child's exit code carries it.
void asOrdinaryUser(const std::string& dir, const std::function<std::string()>& body) {
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 ||
                                   setuid(65534) != 0)) {
                std::fprintf(stderr, "could not become an ordinary user\n");
                _exit(2);
            }
            const std::string failed = body();
            std::fprintf(stderr, "%s\n", failed.c_str());
            _exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A session on a write-protected store leaves SQLite's log and index files
// with the store's read-only mode; once the player makes the store writable
// again, those must not turn every write of the next session away.
TEST_F(PrefsTest, AStoreMadeWritableAgainKeepsTheNextSessionsWrites) {
    asOrdinaryUser(dir, [this]() -> std::string {
        if (!Prefs::open(path)) return "a fresh store did not open";
        Prefs::setInt("TotalCoins", 250);
        Prefs::close();

        chmod(path.c_str(), 0444);
        if (Prefs::open(path)) return "a read-only store opened for writing";
        if (Prefs::getInt("TotalCoins") != 250) return "the read-only store's values did not load";
        Prefs::setInt("TotalCoins", 1);
        Prefs::close();

        chmod(path.c_str(), 0644);
        errors.clear();
        if (!Prefs::open(path)) return "the writable store did not open: " + errors.at(0);
        Prefs::setInt("TotalCoins", 300);
        Prefs::close();
        if (!Prefs::open(path)) return "the store did not reopen";
        if (Prefs::getInt("TotalCoins") != 300)
            return "the write was lost: TotalCoins " + std::to_string(Prefs::getInt("TotalCoins"));
        if (!errors.empty()) return "an error line: " + errors[0];
        Prefs::close();
        return {};
    });
}

// The same, with a read-only log this user cannot change: said at start-up,
// not found out by the first write.
TEST_F(PrefsTest, AReadOnlyLogThatCannotBeFixedIsReportedAtOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file that belongs to another user";
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TotalCoins", 250);
    Prefs::close();
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    writeFile(path + "-wal", "");  // stays root's, so the child cannot change its mode
    chmod((path + "-wal").c_str(), 0444);
    asOrdinaryUser(dir, [this]() -> std::string {
        errors.clear();
        if (Prefs::open(path)) return "a store with a read-only log opened for writing";
        const std::string want = "Saved progress at " + path +
                                 " could not be opened for writing (its -wal is read-only and "
                                 "could not be made writable (Operation not permitted)); loaded "
                                 "it read-only, and changes are kept in memory only until the "
                                 "game closes";
        if (errors != std::vector<std::string>{want})
            return "error lines: " + (errors.empty() ? std::string("none") : errors[0]);
        if (Prefs::getInt("TotalCoins") != 250) return "the values did not load";
        return {};
    });
}

// Holds the file size limit at zero, so every write that grows a file fails
// as on a full disk; root is bound by it too.
class DiskFull {
  public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit full = saved_;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
        previous_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    sighandler_t previous_{};
};

TEST_F(PrefsTest, FailedWritesStayInMemoryAndAreSavedOnceWritingWorks) {
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TotalCoins", 100);
    {
        DiskFull full;
        Prefs::setInt("TotalCoins", 250);
        Prefs::setFloat("Sound", 0.5f);
        for (int i = 0; i < 20; ++i) Prefs::setInt("Wheel" + std::to_string(i), 1);
    }
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 250);
    EXPECT_EQ(Prefs::getFloat("Sound"), 0.5f);
    ASSERT_EQ(errors.size(), 1u);
    const std::string head = "Saved progress at " + path + " could not be written (";
    const std::string tail =
        "); changes are kept in memory and saved with the next write that succeeds";
    EXPECT_EQ(errors[0].rfind(head, 0), 0u) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(tail)) << errors[0];

    // Space is back: the next write carries the waiting ones with it.
    Prefs::setInt("Level", 2);
    {
        // And a change that failed just before shutdown goes out with close().
        DiskFull full;
        Prefs::setInt("Vehicle", 1);
    }
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 250);
    EXPECT_EQ(Prefs::getFloat("Sound"), 0.5f);
    EXPECT_EQ(Prefs::getInt("Wheel19"), 1);
    EXPECT_EQ(Prefs::getInt("Level"), 2);
    EXPECT_EQ(Prefs::getInt("Vehicle"), 1);
    EXPECT_EQ(errors.size(), 1u);
}

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        save("HOME", home_);
        save("XDG_DATA_HOME", xdg_);
    }
    void TearDown() override {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", xdg_);
    }

  private:
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* v = std::getenv(name)) into = v;
    }
    static void restore(const char* name, const std::optional<std::string>& from) {
        if (from) {
            setenv(name, from->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> home_;
    std::optional<std::string> xdg_;
};

TEST_F(DataFolderTest, FollowsTheBaseDirectoryRules) {
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/share", 1);
    EXPECT_EQ(engine::defaultDataFolder("tractor"), "/data/share/tractor");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(engine::defaultDataFolder("tractor"), "/home/player/.local/share/tractor");
    setenv("XDG_DATA_HOME", "relative/share", 1);
    EXPECT_EQ(engine::defaultDataFolder("tractor"), "/home/player/.local/share/tractor");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::defaultDataFolder("tractor"), "/home/player/.local/share/tractor");
}

TEST_F(DataFolderTest, EnsureFolderCreatesMissingParents) {
    char pattern[] = "/tmp/data-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string deep = root + "/a/b/c";
    EXPECT_TRUE(engine::ensureFolder(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(engine::ensureFolder(deep));  // already there
    writeFile(root + "/file", "x");
    EXPECT_FALSE(engine::ensureFolder(root + "/file"));
    EXPECT_FALSE(engine::ensureFolder(root + "/file/below"));
    EXPECT_FALSE(engine::ensureFolder(""));
    fs::remove_all(root);
}

}  // namespace
