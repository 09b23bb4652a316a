// The engine's log: one line per message, with a priority and a tag.
//
// On Android the line goes to the platform log; elsewhere it goes to standard
// error as `D/tag: text` (the letter names the priority). Every line is also
// written to the trace as a `log` event, so a headless run records what the
// engine complained about next to what the game did.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogPriority { debug, info, warn, error };

/// Writes one log line. `text` should not end with a newline.
void log(LogPriority priority, std::string_view tag, std::string_view text);

/// The letter a priority is written with: D, I, W or E.
char logPriorityLetter(LogPriority priority);

/// Collects every line logged while it lives (as `D/tag: text`), for tests.
/// Lines still reach standard error. Captures nest: every live capture sees
/// every line.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// The number of captured lines that contain `fragment`.
    size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    friend void log(LogPriority, std::string_view, std::string_view);
    std::vector<std::string> lines_;
    LogCapture* previous_;
};

}  // namespace engine
