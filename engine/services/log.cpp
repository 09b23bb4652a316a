/*
 * Sends each message to the platform log or standard error, then to the live captures, then to the
 * trace if that is enabled. The captures form a linked list through previous_, with its head in
 * currentCapture(): a capture puts itself at the head when constructed and steps off when
 * destroyed. The list owns nothing.
 */
#include "engine/services/log.h"

#include <cstdio>

#include "engine/services/trace.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
LogCapture*& currentCapture() {
    static LogCapture* capture = nullptr;
    return capture;
}

const char* priorityName(LogPriority priority) {
    switch (priority) {
        case LogPriority::debug:
            return "debug";
        case LogPriority::info:
            return "info";
        case LogPriority::warn:
            return "warn";
        case LogPriority::error:
            return "error";
    }
    return "debug";
}
}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::debug:
            return 'D';
        case LogPriority::info:
            return 'I';
        case LogPriority::warn:
            return 'W';
        case LogPriority::error:
            return 'E';
    }
    return 'D';
}

void log(LogPriority priority, std::string_view tag, std::string_view text) {
    std::string line;
    line.reserve(tag.size() + text.size() + 4);
    line.push_back(logPriorityLetter(priority));
    line.push_back('/');
    line.append(tag);
    line.append(": ");
    line.append(text);

#ifdef __ANDROID__
    // Indexed by the enum's value, so the entries must stay in the order of LogPriority.
    static const int androidPriority[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                          ANDROID_LOG_ERROR};
    __android_log_write(androidPriority[static_cast<int>(priority)], std::string(tag).c_str(),
                        std::string(text).c_str());
#else
    // The newline is added for a single write of the whole line and removed again, so captured
    // lines do not carry it.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    line.pop_back();
#endif

    if (LogCapture* capture = currentCapture()) {
        for (LogCapture* c = capture; c; c = c->previous_) c->lines_.push_back(line);
    }
    if (Trace::enabled()) {
        Trace::emit("log", Json::object({{"priority", priorityName(priority)},
                                         {"tag", std::string(tag)},
                                         {"text", std::string(text)}}));
    }
}

LogCapture::LogCapture() : previous_(currentCapture()) {
    currentCapture() = this;
}

// Captures must end in the reverse order of their creation, as nested scopes do, since an inner
// one keeps a plain pointer to the outer.
LogCapture::~LogCapture() {
    if (currentCapture() == this) currentCapture() = previous_;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
size_t LogCapture::count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
