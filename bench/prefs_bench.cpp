// One saved-progress write on the main thread, p50 and p99, against what
// another team might pick, in the same run on the same disk: (a) rewriting a
// JSON file with fsync on every change (write a temporary file, fsync,
// rename), and (b) SQLite with synchronous=FULL. Each store holds ~40 keys,
// the size a player's progress reaches, and every write changes one of them.
// The files go to the temporary folder (TMPDIR), which scripts/bench points
// at the same disk the game's data folder is on.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/samples.h"
#include "engine/services/prefs.h"

namespace {

std::filesystem::path benchDir() {
    auto d = std::filesystem::temp_directory_path() / ("tractor-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
}

template <class Write>
void fill(Write write) {
    for (int i = 0; i < 40; ++i) write("Key" + std::to_string(i), i);
}

void BM_PrefsWrite(benchmark::State& state) {
    auto dir = benchDir();
    engine::Prefs::open((dir / "progress.db").string());
    fill([](const std::string& k, int v) { engine::Prefs::setInt(k, v); });
    const std::string key = "TotalCoins";
    bench::Samples s(20000), checkpoints(20);
    int i = 0;
    for (auto _ : state)
        for (int k = bench::sized(20000, 20); k > 0; --k) {
            s.time([&] { engine::Prefs::setInt(key, ++i); });
            // A scene load every 1,000 writes (the game loads one at every
            // level start and end), where the store folds its log back.
            if (k % 1000 == 0) checkpoints.time([] { engine::Prefs::checkpoint(); });
        }
    s.report(state);
    checkpoints.report(state, "checkpoint");
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JsonRewriteFsync(benchmark::State& state) {
    auto dir = benchDir();
    auto path = dir / "progress.json", tmp = dir / "progress.json.tmp";
    nlohmann::json doc = nlohmann::json::object();
    fill([&](const std::string& k, int v) { doc[k] = v; });
    bench::Samples s(2000);
    int i = 0;
    for (auto _ : state)
        for (int k = bench::sized(2000, 5); k > 0; --k)
            s.time([&] {
                doc["TotalCoins"] = ++i;
                const std::string text = doc.dump();
                int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || ::write(fd, text.data(), text.size()) < 0)
                    state.SkipWithError("write failed");
                ::fsync(fd);
                ::close(fd);
                std::filesystem::rename(tmp, path);
            });
    s.report(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_JsonRewriteFsync)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A bare SQLite key/value table as another team might write it, set up by
/// `pragmas`, with the same ~40 keys as the others.
class RawStore {
  public:
    RawStore(const std::filesystem::path& file, const std::string& pragmas) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_,
                     (pragmas + "CREATE TABLE kv(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER,"
                                " fval REAL)")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO kv(key, kind, ival) VALUES(?1, 1, ?2)"
                           " ON CONFLICT(key) DO UPDATE SET ival=?2",
                           -1, &put_, nullptr);
        fill([this](const std::string& k, int v) { put(k, v); });
    }
    ~RawStore() {
        sqlite3_finalize(put_);
        sqlite3_close(db_);
    }
    bool put(const std::string& key, int v) {
        sqlite3_bind_text(put_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(put_, 2, v);
        const bool ok = sqlite3_step(put_) == SQLITE_DONE;
        sqlite3_reset(put_);
        return ok;
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
};

/// `writes` writes of one key into a RawStore made with `pragmas`.
void rawWrites(benchmark::State& state, const std::string& pragmas, int writes) {
    auto dir = benchDir();
    {
        RawStore store(dir / "raw.db", pragmas);
        bench::Samples s(static_cast<std::size_t>(writes));
        int i = 0;
        for (auto _ : state)
            for (int k = writes; k > 0; --k)
                s.time([&] {
                    if (!store.put("TotalCoins", ++i)) state.SkipWithError("sqlite write failed");
                });
        s.report(state);
    }
    std::filesystem::remove_all(dir);
}

// The store as it was before its checkpoints moved to the scene loads: the
// same settings, with SQLite folding the log back inside a write every 1,000
// pages.
void BM_SqliteInlineCheckpoints(benchmark::State& state) {
    rawWrites(state,
              "PRAGMA locking_mode=EXCLUSIVE; PRAGMA page_size=1024;"
              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
              bench::sized(20000, 20));
}
BENCHMARK(BM_SqliteInlineCheckpoints)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SqliteFull(benchmark::State& state) {
    rawWrites(state, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", bench::sized(4000, 5));
}
BENCHMARK(BM_SqliteFull)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
