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
    /// A line that cannot be written (a full disk) is said once on standard
    /// error, not in the log, which would feed the trace again; the writer
    /// then drops every later line.
    void write(const std::string& line);
    /// False when a line was lost or the file could not be closed cleanly.
    bool close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    void fail();

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool failed_ = false;
    std::string path_;
};

}  // namespace engine::headless
