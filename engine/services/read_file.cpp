/*
 * Reads a regular file into memory under a size limit and words its failures as text for people. A
 * check by path comes first and gives most of the messages; the file is then opened, checked again
 * through its descriptor and read in chunks. An empty error string means success throughout.
 */
#include "engine/services/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
const char* kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string tooLarge(const std::string& path, uint64_t size, uint64_t limit) {
    return path + " has " + describeByteSize(size) + ", more than the " + describeByteSize(limit) +
           " limit";
}
}  // namespace

// Any failure of stat() gives "nothing", not only a missing path. Symbolic links are followed, so
// the answer describes their target.
std::string describeFileKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "nothing";
    return kindOf(st.st_mode);
}

// Whole MiB counts are printed without a decimal: 1048576 gives "1 MiB", 1572864 gives "1.5 MiB",
// and 1000000, below one MiB, gives "1000000 bytes".
std::string describeByteSize(uint64_t bytes) {
    constexpr uint64_t kMiB = 1u << 20, kGiB = 1u << 30;
    char text[48];
    if (bytes >= kGiB)
        std::snprintf(text, sizeof text, "%.1f GiB", double(bytes) / kGiB);
    else if (bytes >= kMiB && bytes % kMiB == 0)
        std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes / kMiB));
    else if (bytes >= kMiB)
        std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / kMiB);
    else
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
}

// Looks only at existence, kind and size. Missing read permission shows up later, when
// readWholeFile() opens the file.
std::string checkReadableFile(const std::string& path, uint64_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "cannot read " + path + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return path + " is " + kindOf(st.st_mode) + ", not a file";
    if (static_cast<uint64_t>(st.st_size) > limit) return tooLarge(path, st.st_size, limit);
    return {};
}

bool readWholeFile(const std::string& path, uint64_t limit, std::string& out, std::string& error) {
    out.clear();
    error = checkReadableFile(path, limit);
    if (!error.empty()) return false;
    // Not blocking: the path may have been swapped for a FIFO since the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asks about the descriptor, so the answer concerns the very file that will be read, whatever
    // the path names by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is " + kindOf(st.st_mode) + ", not a file";
        ::close(fd);
        return false;
    }
    // The reported size is only a hint for the allocation; the loop reads until read() returns 0.
    out.reserve(static_cast<size_t>(std::min<uint64_t>(st.st_size, limit)));
    char chunk[65536];
    while (true) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            break;
        }
        if (got == 0) break;
        // Tested before appending, so `out` never exceeds the limit even if the file grows. With a
        // limit of 100 and 90 bytes held, a chunk of 20 stops the read.
        if (out.size() + static_cast<size_t>(got) > limit) {
            error = tooLarge(path, out.size() + got, limit);
            break;
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    // A failure partway leaves no partial content with the caller.
    if (!error.empty()) out.clear();
    return error.empty();
}

}  // namespace engine
