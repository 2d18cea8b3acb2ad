/*
 * Reads and writes whole files and takes path strings apart. The bounded read judges a path by its
 * metadata before opening it and again on the open descriptor, then reads under a byte limit. The
 * atomic write fills a sibling temporary file and renames it over the target. Names from data
 * files pass through resolveInside, which normalises them and checks what they name before
 * readInside loads the bytes.
 */
#include "engine/core/files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pk {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "directory";
    if (S_ISFIFO(mode)) return "fifo";
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISSOCK(mode)) return "socket";
    return "special file";
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

BoundedRead readRegularFile(const std::string& path, uint64_t maxBytes) {
    BoundedRead r;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist and
        // counts as missing, not as unreadable.
        r.status = errno == ENOENT || errno == ENOTDIR ? BoundedRead::Status::missing : BoundedRead::Status::unreadable;
        return r;
    }
    // Fills in size, kind and status from one stat result. It runs twice, on the path and then on
    // the descriptor, so the second run overwrites what the first one found.
    const auto judge = [&r, maxBytes](const struct stat& s) {
        r.size = static_cast<uint64_t>(s.st_size);
        if (!S_ISREG(s.st_mode)) {
            r.kind = kindOf(s.st_mode);
            r.status = BoundedRead::Status::notRegular;
        } else if (r.size > maxBytes) {
            r.status = BoundedRead::Status::tooLarge;
        } else {
            r.status = BoundedRead::Status::ok;
        }
        return r.status == BoundedRead::Status::ok;
    };
    if (!judge(st)) return r;
    // Non-blocking, should a FIFO have taken the file's place since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.status = BoundedRead::Status::unreadable;
        return r;
    }
    // The path may name another file by now, so the descriptor itself is judged. When fstat fails,
    // the status is still the ok of the first look and has to be turned into unreadable; when
    // judge refuses, its own reason stays.
    if (::fstat(fd, &st) != 0 || !judge(st)) {
        if (r.status == BoundedRead::Status::ok) r.status = BoundedRead::Status::unreadable;
        ::close(fd);
        return r;
    }
    // Never more than the limit, should the file grow while it is read.
    std::string bytes(static_cast<size_t>(r.size) + 1, '\0');
    // The buffer is one byte longer than the measured size. With a limit of 100 and a file of 100
    // bytes, a 101st byte that arrives meanwhile is read, makes got exceed the limit and turns the
    // result into tooLarge.
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.status = BoundedRead::Status::unreadable;
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) {
            r.status = BoundedRead::Status::tooLarge;
            break;
        }
    }
    ::close(fd);
    if (r.status != BoundedRead::Status::ok) return r;
    // A file that shrank while being read gives fewer bytes than measured, so the spare zeros are
    // cut off.
    bytes.resize(got);
    r.bytes = std::move(bytes);
    return r;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    // Whatever a killed save or a stranger left under the temporary name goes; writing through it
    // could block on a FIFO or land in a link's target.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
    // O_EXCL makes the open fail if something has taken the name again since the unlink.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The bytes are flushed to disk before the rename, so that the final name does not come to
    // point at contents still waiting to be written.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // Until the rename succeeds the old file is untouched, so a failure at any step costs only the
    // temporary file.
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> resolveInside(const std::string& root, const std::string& name, std::string* why) {
    namespace fs = std::filesystem;
    const auto fail = [why](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (name.empty()) return fail("no name");
    if (name[0] == '/') return fail("an absolute name");
    // The name may climb within the resources, never out of them. Links inside the resources are
    // the installer's, and are followed.
    const fs::path relative = fs::path(name).lexically_normal();
    // Normalising settles the inner climbs first: "a/../b.png" becomes "b.png" and passes,
    // "a/../../b.png" becomes "../b.png" and is refused, and "a/.." becomes ".", the root itself,
    // which is no file.
    if (relative.empty() || *relative.begin() == ".." || relative == ".") return fail("outside the resources");
    const fs::path file = fs::path(root) / relative;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before ec, because the library may set ec for a missing file too, and that would be
    // reported as unreadable.
    if (status.type() == fs::file_type::not_found) return fail("missing");
    if (ec) return fail("unreadable");
    if (status.type() != fs::file_type::regular) return fail("not a regular file");
    return file.string();
}

std::optional<std::string> readInside(const std::string& root, const std::string& name, std::string* why) {
    const auto file = resolveInside(root, name, why);
    if (!file) return std::nullopt;
    auto bytes = readFile(*file);
    if (!bytes && why) *why = "unreadable";
    return bytes;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string withSuffix(const std::string& path, const std::string& suffix) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "a.b/name" has no extension, so the
    // suffix goes at the end and gives "a.b/name@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

std::string withoutExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

std::string baseName(const std::string& path) {
    // The extension goes first and the folders after it; withoutExtension already leaves dots in
    // folder names alone, so "a.b/name" gives "name".
    const std::string stem = withoutExtension(path);
    const size_t slash = stem.find_last_of('/');
    return slash == std::string::npos ? stem : stem.substr(slash + 1);
}

}  // namespace pk
