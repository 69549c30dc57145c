#pragma once
// What the saved progress store asks of the file system before SQLite opens
// its files. Every check that knows about links, pipes and file modes is here,
// so a front-end that keeps the store elsewhere replaces this one file.
#include <string>

namespace engine::prefs_file {

/// The files SQLite keeps beside a store: its log, the log's index and the
/// rollback journal. They belong to the store and move with it.
inline constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

/// Why the store at path, or one of its companions, is not a plain file of its
/// own (a link to somewhere else, a pipe, a folder), or empty when each is a
/// regular file or absent. Looks without opening, so a pipe cannot block.
std::string notAFile(const std::string& path);

/// Why the store at path cannot be written, or empty when it can (or does not
/// exist yet). A companion that an earlier read-only session left with the
/// store's old read-only mode is given the store's mode again, as SQLite would
/// have made it; only one that cannot be fixed is reported.
std::string cannotWrite(const std::string& path);

}  // namespace engine::prefs_file
