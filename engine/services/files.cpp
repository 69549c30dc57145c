/*
 * Reads, replaces and deletes whole files in a single folder, whose path is shared state that must
 * be set before any name is accepted. Names are first reduced to a bare file name or refused;
 * reads, writes and deletes log a refusal, while path and exists just answer empty or false. The
 * text and byte variants share one reader and one writer, and each successful write or delete is
 * then reported to the durable layer.
 */
#include "engine/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/services/data_folder.h"
#include "engine/services/durable.h"
#include "engine/services/log.h"

namespace engine {
namespace {

std::string& folder() {
    static std::string f;
    return f;
}

/// The plain file name `name` stands for, or empty if it is not one.
std::string plainName(std::string_view name) {
    const std::string& base = folder();
    if (base.empty() || name.empty()) return {};
    std::string_view rest = name;
    const std::string prefix = base + "/";
    if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix)
        rest.remove_prefix(prefix.size());
    // With the folder "/data", both "a.txt" and "/data/a.txt" give "a.txt", but "/data/sub/a.txt"
    // leaves "sub/a.txt" and is refused for its slash. An embedded null is refused because system
    // calls taking c_str() would stop at it and act on a shorter name.
    if (rest.empty() || rest == "." || rest == ".." || rest.find('/') != std::string_view::npos ||
        rest.find('\0') != std::string_view::npos)
        return {};
    return std::string(rest);
}

std::string fullPath(std::string_view name, const char* op) {
    std::string plain = plainName(name);
    if (plain.empty()) {
        Log::error(
            std::string("Files: refused to ") + op + " '" + std::string(name) +
            (folder().empty() ? "': no data folder is set" : "': not a file of the data folder"));
        return {};
    }
    return folder() + "/" + plain;
}

std::optional<std::string> readAll(std::string_view name) {
    std::string path = fullPath(name, "read");
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    // An empty file inserts no characters and so sets failbit on s, not on in; the caller still
    // gets an empty string rather than nullopt.
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

bool writeAll(std::string_view name, const void* data, std::size_t size) {
    std::string path = fullPath(name, "write");
    if (path.empty()) return false;
    if (!ensureFolder(folder())) {
        Log::error("Files: cannot make the data folder " + folder());
        return false;
    }
    // The error code is passed in as a value because the close and unlink done before reporting
    // may overwrite errno.
    auto fail = [&](const std::string& what, int err) {
        Log::error("Files: cannot write " + path + ": " + what + ": " + std::strerror(err));
        return false;
    };
    // The temporary file lives beside the target so the rename stays on one
    // file system and is atomic: readers see the old file or the new one.
    std::string tmp = folder() + "/." + plainName(name) + ".tmp-XXXXXX";
    // mkstemp replaces the six X characters in place, so it needs the string's own writable
    // buffer; afterwards tmp holds the real name.
    int fd = mkstemp(tmp.data());
    if (fd < 0) return fail("temporary file", errno);
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    // write may accept only part of the data: if 4096 of 10000 bytes are taken, p moves on by 4096
    // and 5904 remain. Size 0 skips the loop and produces an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("write", err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete contents. mkstemp creates the file readable by its owner alone, hence the change
    // to 0644.
    if (::fsync(fd) != 0 || ::fchmod(fd, 0644) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("sync", err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("close", err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("rename", err);
    }
    // The rename itself is only durable once the folder is synced.
    if (int dir = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

// Trailing slashes are dropped so that plainName's folder-plus-slash prefix matches: "/data//" is
// stored as "/data". A lone "/" is kept.
void Files::setDataFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    folder() = std::move(path);
}

const std::string& Files::dataFolder() {
    return folder();
}

std::string Files::path(std::string_view name) {
    std::string plain = plainName(name);
    return plain.empty() ? std::string() : folder() + "/" + plain;
}

bool Files::exists(std::string_view name) {
    std::string p = path(name);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as existing, while a folder
    // does not.
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Files::readText(std::string_view name) {
    return readAll(name);
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(std::string_view name) {
    auto text = readAll(name);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Files::writeText(std::string_view name, std::string_view text) {
    if (!writeAll(name, text.data(), text.size())) return false;
    durable::folderChanged();
    return true;
}

bool Files::writeBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!writeAll(name, bytes.data(), bytes.size())) return false;
    durable::folderChanged();
    return true;
}

bool Files::remove(std::string_view name) {
    std::string p = fullPath(name, "delete");
    if (p.empty()) return false;
    // A file that was already missing counts as deleted, so repeating a delete succeeds.
    if (::unlink(p.c_str()) == 0 || errno == ENOENT) {
        durable::folderChanged();
        return true;
    }
    Log::error("Files: cannot delete " + p + ": " + std::strerror(errno));
    return false;
}

}  // namespace engine
