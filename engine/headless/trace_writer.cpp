/*
 * Sends trace lines through stdio to a file or standard output and remembers the first failure:
 * later writes are then dropped, and close reports false until the next open clears the flag.
 */
#include "engine/headless/trace_writer.h"

#include <cerrno>
#include <cstring>

#include "engine/services/log.h"

namespace engine::headless {

bool TraceWriter::open(const std::string& path) {
    close();
    failed_ = false;
    path_ = path == "-" ? "standard output" : path;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        log(LogPriority::error, "trace",
            "cannot write the trace to " + path + ": " + std::strerror(errno));
        return false;
    }
    ownsFile_ = true;
    return true;
}

void TraceWriter::fail() {
    if (!failed_)
        std::fprintf(stderr, "trace: cannot write to %s: %s\n", path_.c_str(),
                     std::strerror(errno));
    failed_ = true;
}

void TraceWriter::write(const std::string& line) {
    if (!file_ || failed_) return;
    // Cleared so that fail reports an error from this write, not one left by an earlier call.
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        fail();
}

bool TraceWriter::close() {
    if (file_) {
        errno = 0;
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        // fclose stands before `&& ok` so that the file is closed even when the flush failed;
        // standard output is only flushed.
        if (ownsFile_) ok = std::fclose(file_) == 0 && ok;
        if (!ok) fail();
    }
    file_ = nullptr;
    ownsFile_ = false;
    return !failed_;
}

}  // namespace engine::headless
