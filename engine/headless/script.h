// Headless scripts: one command a line, `#` starts a comment.
//
//   wait S              advance S seconds of frames
//   frames N            advance N frames
//   down X Y [ID]       one touch event (ID 0 by default), then one frame;
//   move X Y [ID]       likewise
//   up X Y [ID]         likewise
//   tap X Y             down, one frame, up, one frame
//   drag X1 Y1 X2 Y2 [S]  down, moves over S seconds (default 0.3), up
//   key [CODE]          a key release (the back key by default), one frame
//   background          lifecycle event, one frame
//   foreground          lifecycle event, one frame
//   banner H            the simulated advertising side's banner height
//   dump                the node dump to the trace
//   screenshot FILE     the current frame to a PNG (needs a renderer)
//   quit                end the run
//
// Coordinates are design points, from -16384 to 16384. A UTF-8 byte-order
// mark at the start is skipped. The whole script is parsed before anything
// runs, so a malformed line stops the run before its first frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::headless {

class Harness;

struct ScriptCommand {
    enum class Op {
        wait,
        frames,
        down,
        move,
        up,
        tap,
        drag,
        key,
        background,
        foreground,
        banner,
        dump,
        screenshot,
        quit
    };
    Op op = Op::wait;
    int line = 0;
    std::vector<double> args;
    std::string file;  ///< screenshot
};

struct Script {
    std::vector<ScriptCommand> commands;
};

/// Parses a whole script; on the first malformed line returns nullopt and
/// sets `error` to "script:LINE: message".
std::optional<Script> parseScript(std::string_view text, std::string& error);

/// Runs `script` on a launched harness until `quit`, its end, or the
/// director ending. Problems at run time (a screenshot that could not be
/// taken) are written to standard error as "script:LINE: message" and make
/// the result false; the run goes on.
bool runScript(Harness& harness, const Script& script);

}  // namespace engine::headless
