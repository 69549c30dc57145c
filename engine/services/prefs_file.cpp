/*
 * Decides whether a store path and its companions can be opened for writing, returning an empty
 * string or the reason against. notAFile only looks, while cannotWrite may change a companion's
 * permissions. Run notAFile first, because access and chmod follow links.
 */
#include "engine/services/prefs_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::prefs_file {
namespace {

// lstat, never stat: a link must be seen as a link.
bool look(const std::string& path, struct stat& st) {
    // Failure of any kind, not just a missing file, counts as nothing there.
    return ::lstat(path.c_str(), &st) == 0;
}

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

bool canWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::string notAFile(const std::string& path) {
    struct stat st {};
    if (look(path, st) && !S_ISREG(st.st_mode))
        return std::string(kindOf(st.st_mode)) + ", not a file";
    for (const char* c : kCompanions) {
        if (look(path + c, st) && !S_ISREG(st.st_mode))
            return std::string("its ") + c + " is " + kindOf(st.st_mode) + ", not a file";
    }
    return {};
}

std::string cannotWrite(const std::string& path) {
    struct stat store {};
    // With no main file the companions are not examined.
    if (!look(path, store)) return {};
    if (!canWrite(path)) return "the file is read-only";
    for (const char* c : kCompanions) {
        const std::string companion = path + c;
        struct stat st {};
        // A companion that needs help gets the store's own permission bits, so 0644 on the store
        // gives 0644 here. Access is tested again because those bits may still not let this user
        // write.
        if (!look(companion, st) || canWrite(companion)) continue;
        // Without this, SQLite opens a read-only log without a word and every
        // later write fails.
        if (::chmod(companion.c_str(), store.st_mode & 0777) != 0 || !canWrite(companion))
            return std::string("its ") + c + " is read-only and could not be made writable (" +
                   std::strerror(errno) + ")";
    }
    return {};
}

}  // namespace engine::prefs_file
