// The trace: one JSON object per event, written as JSON Lines.
//
// Every part of the engine reports what the game did through here (effects
// played, stored keys written, Java calls, scene changes, log lines). With no
// sink installed an event costs one branch. The clock gives the `t` field:
// seconds since launch on the director's (virtual, in headless runs) clock.
#pragma once

#include <functional>
#include <string_view>

#include "engine/services/json.h"

namespace engine {

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;
    using Clock = std::function<double()>;

    /// Installs where lines go (nullptr: nowhere). Not thread-safe; one
    /// frame-loop thread writes the trace.
    static void setSink(Sink sink);
    static void setClock(Clock clock);
    static bool enabled();

    /// Writes {"t":..., "ev":ev, ...fields}. `fields` must be an object.
    static void emit(std::string_view ev, const Json& fields = Json::object());
};

}  // namespace engine
