// One saved-progress write on the main thread, against what another team
// might pick: (a) rewriting a JSON file with fsync on every change, and
// (b) SQLite with synchronous=FULL.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/prefs.h"

namespace {

std::filesystem::path benchDir() {
    auto d = std::filesystem::temp_directory_path() / ("tractor-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// A store of the size a player's progress reaches: ~40 keys.
template <class Write>
void fill(Write write) {
    for (int i = 0; i < 40; ++i) write("Key" + std::to_string(i), i);
}

void BM_PrefsWrite(benchmark::State& state) {
    auto dir = benchDir();
    engine::Prefs::open((dir / "progress.db").string());
    fill([](const std::string& k, int v) { engine::Prefs::setInt(k, v); });
    int i = 0;
    for (auto _ : state) engine::Prefs::setInt("TotalCoins", ++i);
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->UseRealTime();

void BM_JsonRewriteFsync(benchmark::State& state) {
    auto dir = benchDir();
    auto path = dir / "progress.json", tmp = dir / "progress.json.tmp";
    nlohmann::json doc = nlohmann::json::object();
    fill([&](const std::string& k, int v) { doc[k] = v; });
    int i = 0;
    for (auto _ : state) {
        doc["TotalCoins"] = ++i;
        const std::string text = doc.dump();
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, text.data(), text.size()) < 0) state.SkipWithError("write failed");
        ::fsync(fd);
        ::close(fd);
        std::filesystem::rename(tmp, path);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_JsonRewriteFsync)->UseRealTime();

void BM_SqliteFull(benchmark::State& state) {
    auto dir = benchDir();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "full.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE kv(key TEXT PRIMARY KEY, v INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv(key, v) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET v=?2", -1,
                       &st, nullptr);
    auto put = [&](const std::string& k, int v) {
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, v);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    fill(put);
    int i = 0;
    for (auto _ : state) put("TotalCoins", ++i);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SqliteFull)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
