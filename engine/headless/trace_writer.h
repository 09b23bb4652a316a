// Writes trace lines as JSON Lines to a file or to standard output ("-").
// Each line is flushed as it is written, so a run that dies still leaves
// every event up to the fault.
#pragma once

#include <cstdio>
#include <string>

namespace engine::headless {

class TraceWriter {
  public:
    TraceWriter() = default;
    ~TraceWriter() { close(); }
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// Opens `path` for writing ("-": standard output); false, with one log
    /// line naming the file, when it cannot be created.
    bool open(const std::string& path);
    void write(const std::string& line);
    void close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace engine::headless
