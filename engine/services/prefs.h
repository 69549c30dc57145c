#pragma once
// The per-install saved progress store: exact, case-sensitive text keys mapped
// to 32-bit integers or floats, kept in an SQLite file in the data folder.
//
// Reads are served from an in-memory copy loaded by open(); every write goes
// to memory and is committed to the file before the call returns, so a value
// survives the process being killed right after the call.
//
// TRACTOR_PREFS_TRACE=FILE appends every write to FILE as a line, "KEY int 5"
// or "KEY float 1.5" as dump() shows it, once the write has returned: the
// order a run wrote its progress in, which its end state alone does not show.
//
// Main thread only: there is no locking, because the game reads and writes
// its progress from scene starts, handlers and sequences, all on that thread.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Prefs {
  public:
    /// Opens (creating if needed) the store file at path and loads every key.
    /// A damaged file is moved aside and replaced by a fresh store. Returns
    /// false only if no store file could be used; the store then keeps values
    /// in memory until the process ends.
    static bool open(const std::string& path);
    /// Folds the log of recent writes into the store file: milliseconds of
    /// disk work that writes no longer do themselves, so the engine calls it
    /// while it swaps scenes. Nothing acknowledged depends on it.
    static void checkpoint();
    /// Closes the store file and forgets the in-memory values.
    static void close();

    /// The integer stored under key; 0 if never written or written as a float.
    static int getInt(const std::string& key);
    /// The float stored under key; 0.0f if never written or written as an integer.
    static float getFloat(const std::string& key);

    /// Stores an integer under key, replacing any earlier value; committed on return.
    static void setInt(const std::string& key, int value);
    /// Stores a float under key, replacing any earlier value; committed on return.
    static void setFloat(const std::string& key, float value);

    /// Every key with its value as text ("int 5", "float 1.5"), sorted by key.
    static std::vector<std::pair<std::string, std::string>> dump();
};

}  // namespace engine
