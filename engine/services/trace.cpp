/*
 * Builds each event as one line of JSON in a string and passes it to the installed sink, without a
 * newline at the end. The sink and the clock are function-local statics, so they exist from their
 * first use, even during another file's static initialisation.
 */
#include "engine/services/trace.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
Trace::Sink& sink() {
    static Trace::Sink s;
    return s;
}
Trace::Clock& clock() {
    static Trace::Clock c;
    return c;
}
}  // namespace

void Trace::setSink(Sink s) {
    sink() = std::move(s);
}
void Trace::setClock(Clock c) {
    clock() = std::move(c);
}
bool Trace::enabled() {
    return static_cast<bool>(sink());
}

void Trace::emit(std::string_view ev, const Json& fields) {
    if (!sink()) return;
    // With no clock installed, the event is stamped 0.000.
    double t = clock() ? clock()() : 0.0;
    char buf[48];
    // Three decimals, as the trace format says; rounding keeps 0.1 + 0.2 tidy.
    std::snprintf(buf, sizeof buf, "{\"t\":%.3f,\"ev\":", std::round(t * 1000.0) / 1000.0);
    std::string line = buf;
    Json(std::string(ev)).dumpTo(line);
    // When `fields` is not an object, the line carries just `t` and `ev`.
    if (const auto* o = fields.asObject()) {
        for (const auto& [k, v] : *o) {
            line.push_back(',');
            Json(k).dumpTo(line);
            line.push_back(':');
            v.dumpTo(line);
        }
    }
    line.push_back('}');
    sink()(line);
}

}  // namespace engine
