/*
 * Turns script text into checked commands and replays them on a harness. parseScript cuts the text
 * into lines and words, looks the first word up in kGrammar and checks argument counts, numbers
 * and ranges, stopping at the first bad line. runScript then maps the commands, in order, to
 * harness calls, hooks or the dump. It checks no ranges itself: its argument accesses and its
 * casts to int and float rely on what the parser let through.
 */
#include "engine/headless/script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/events.h"
#include "engine/headless/dump.h"
#include "engine/headless/harness.h"

namespace engine::headless {

namespace {
using Op = ScriptCommand::Op;

// One row of the command table: a command takes from `required` to `required + optional`
// arguments, so drag with 4 and 1 accepts 4 or 5.
struct Grammar {
    std::string_view name;
    Op op;
    int required;
    int optional;
};

// An optional argument comes last, so the argument count alone tells whether it was given. A new
// row also needs a case in runScript, and one in coordinateCount if it takes points.
constexpr Grammar kGrammar[] = {
    {"wait", Op::wait, 1, 0},
    {"frames", Op::frames, 1, 0},
    {"down", Op::down, 2, 1},
    {"move", Op::move, 2, 1},
    {"up", Op::up, 2, 1},
    {"tap", Op::tap, 2, 0},
    {"drag", Op::drag, 4, 1},
    {"key", Op::key, 0, 1},
    {"background", Op::background, 0, 0},
    {"foreground", Op::foreground, 0, 0},
    {"banner", Op::banner, 1, 0},
    {"dump", Op::dump, 0, 0},
    {"screenshot", Op::screenshot, 1, 0},
    {"quit", Op::quit, 0, 0},
};

// A day of virtual time is far more than any run needs, and keeps frame
// counts well inside an int.
constexpr double kMaxSeconds = 86400;
// Works out to 5184000, the number spelled out in the error text for `frames`, so the two must
// change together.
constexpr double kMaxFrames = 86400.0 * 60;

// The words are views into `line`, valid only while the script text lives. A carriage return
// counts as a blank, so files with CRLF line ends parse the same.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool parseNumber(std::string_view word, double& out) {
    std::string text(word);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The number has to reach the end of the word: in "1.5s" strtod stops at the s and the word is
    // refused. An overflow such as 1e999 comes back infinite and fails isfinite.
    return end && *end == '\0' && !text.empty() && std::isfinite(out) &&
           text.find_first_of("xXnN") == std::string::npos;  // no hex, inf or nan spellings
}

bool isWhole(double v) {
    return v == std::floor(v);
}

// Far beyond any screen, and well inside float range: a point past it would
// turn into infinity on its way to the touch events.
constexpr double kMaxCoordinate = 16384;

// How many leading arguments are coordinates and so fall under kMaxCoordinate; a touch id or a
// duration after them has its own limit in parseScript.
int coordinateCount(Op op) {
    switch (op) {
        case Op::down:
        case Op::move:
        case Op::up:
        case Op::tap:
            return 2;
        case Op::drag:
            return 4;
        default:
            return 0;
    }
}

// A script line may hold any bytes; a message quotes them so that a NUL or a
// control byte cannot cut or garble it.
std::string quoted(std::string_view word) {
    std::string out = "\"";
    // Unsigned, so that a byte such as 0xC3 prints as \xC3; a negative char would be widened with
    // its sign and print more digits.
    for (unsigned char c : word) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::optional<Script> parseScript(std::string_view text, std::string& error) {
    Script script;
    int lineNumber = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    size_t pos =
        text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNumber;
        // The cut comes before the split into words, so a `#` ends a screenshot file name too:
        // `screenshot a#1.png` names the file a.
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        auto words = splitWords(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& message) {
            error = "script:" + std::to_string(lineNumber) + ": " + message;
            return std::nullopt;
        };
        const Grammar* g = nullptr;
        for (const Grammar& candidate : kGrammar)
            if (candidate.name == words[0]) g = &candidate;
        if (!g) return fail("unknown command " + quoted(words[0]));

        int given = static_cast<int>(words.size()) - 1;
        if (given < g->required || given > g->required + g->optional) {
            std::string wanted = std::to_string(g->required);
            if (g->optional) wanted += " or " + std::to_string(g->required + g->optional);
            // The plural follows the highest count allowed: "key takes 0 or 1 argument, got 2",
            // but "down takes 2 or 3 arguments, got 1".
            return fail(std::string(g->name) + " takes " + wanted + " argument" +
                        (g->required + g->optional == 1 ? "" : "s") + ", got " +
                        std::to_string(given));
        }

        ScriptCommand cmd;
        cmd.op = g->op;
        cmd.line = lineNumber;
        if (g->op == Op::screenshot) {
            cmd.file = std::string(words[1]);
        } else {
            for (int i = 1; i <= given; ++i) {
                double v = 0;
                if (!parseNumber(words[i], v))
                    return fail(std::string(g->name) + ": " + quoted(words[i]) +
                                " is not a number");
                // i counts from 1 because words[0] is the command: in `down 10 20 99999` the third
                // argument lies past the two coordinates and meets only the id limit below.
                if (i <= coordinateCount(g->op) && std::fabs(v) > kMaxCoordinate)
                    return fail(std::string(g->name) + ": " + quoted(words[i]) +
                                " is outside -16384 .. 16384 design points");
                cmd.args.push_back(v);
            }
        }

        // The count check above guarantees that args[0] exists where a case reads it without
        // asking; cases with an optional argument look at the size first.
        switch (g->op) {
            case Op::wait:
                if (cmd.args[0] < 0) return fail("wait: seconds must not be negative");
                if (cmd.args[0] > kMaxSeconds) return fail("wait: at most 86400 seconds");
                break;
            case Op::frames:
                if (cmd.args[0] < 0 || !isWhole(cmd.args[0]))
                    return fail("frames: the count must be a whole number, 0 or more");
                if (cmd.args[0] > kMaxFrames) return fail("frames: at most 5184000 frames");
                break;
            case Op::down:
            case Op::move:
            case Op::up:
                if (cmd.args.size() == 3 &&
                    (cmd.args[2] < 0 || !isWhole(cmd.args[2]) || cmd.args[2] > 1000000))
                    return fail(std::string(g->name) +
                                ": the touch id must be a whole number, 0 or more");
                break;
            case Op::drag:
                if (cmd.args.size() == 5 && (cmd.args[4] < 0 || cmd.args[4] > kMaxSeconds))
                    return fail("drag: seconds must be between 0 and 86400");
                break;
            case Op::key:
                // Negative codes pass. The bound is the largest 32-bit int, so the cast in
                // runScript stays in range.
                if (!cmd.args.empty() &&
                    (!isWhole(cmd.args[0]) || std::fabs(cmd.args[0]) > 2147483647))
                    return fail("key: the code must be a whole number");
                break;
            case Op::banner:
                if (!isWhole(cmd.args[0]) || std::fabs(cmd.args[0]) > 2147483647)
                    return fail("banner: the height must be a whole number");
                break;
            default:
                break;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

bool runScript(Harness& h, const Script& script) {
    bool ok = true;
    // Marks the run as failed but lets it go on; nothing sets ok back to true.
    auto problem = [&](const ScriptCommand& c, const std::string& message) {
        std::fprintf(stderr, "script:%d: %s\n", c.line, message.c_str());
        ok = false;
    };
    for (const ScriptCommand& c : script.commands) {
        // Asked before each command because the one before may have ended the director; the
        // remaining commands are then skipped without counting as a failure.
        if (h.ended()) break;
        const auto& a = c.args;
        auto f = [&](size_t i) { return static_cast<float>(a[i]); };
        auto id = [&](size_t i) { return a.size() > i ? static_cast<int>(a[i]) : 0; };
        switch (c.op) {
            case Op::wait:
                h.wait(a[0]);
                break;
            case Op::frames:
                h.frames(static_cast<int>(a[0]));
                break;
            case Op::down:
                h.down(f(0), f(1), id(2));
                break;
            case Op::move:
                h.move(f(0), f(1), id(2));
                break;
            case Op::up:
                h.up(f(0), f(1), id(2));
                break;
            case Op::tap:
                h.tap(f(0), f(1));
                break;
            case Op::drag:
                h.drag(f(0), f(1), f(2), f(3), a.size() > 4 ? a[4] : 0.3);
                break;
            case Op::key:
                h.key(a.empty() ? KeyCode::BACK : static_cast<KeyCode>(static_cast<int>(a[0])));
                break;
            case Op::background:
                h.background();
                break;
            case Op::foreground:
                h.foreground();
                break;
            case Op::banner:
                if (bannerHook())
                    bannerHook()(static_cast<int>(a[0]));
                else  // not a failure: a script may be run with either side
                    std::fprintf(stderr,
                                 "script:%d: banner: ignored, no simulated advertising side\n",
                                 c.line);
                break;
            case Op::dump:
                writeDump();
                break;
            case Op::screenshot:
                // Unlike a missing banner hook, a missing renderer makes the result false, since
                // the file asked for is not there afterwards.
                if (!screenshotHook())
                    problem(c, "screenshot: no renderer in this run, " + c.file + " not written");
                else if (!screenshotHook()(c.file))
                    problem(c, "screenshot: could not write " + c.file);
                break;
            case Op::quit:
                // Commands after quit do not run, but an earlier problem still makes the result
                // false.
                return ok;
        }
    }
    return ok;
}

}  // namespace engine::headless
