#include "engine/headless/trace_writer.h"

#include <cerrno>
#include <cstring>

#include "engine/services/log.h"

namespace engine::headless {

bool TraceWriter::open(const std::string& path) {
    close();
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

void TraceWriter::write(const std::string& line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void TraceWriter::close() {
    if (file_ && ownsFile_)
        std::fclose(file_);
    else if (file_)
        std::fflush(file_);
    file_ = nullptr;
    ownsFile_ = false;
}

}  // namespace engine::headless
