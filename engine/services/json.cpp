#include "engine/services/json.h"

#include <cmath>
#include <cstdio>

namespace engine {

Json& Json::set(std::string key, Json value) {
    if (auto* o = std::get_if<Object>(&value_)) o->emplace_back(std::move(key), std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    if (auto* a = std::get_if<Array>(&value_)) a->push_back(std::move(value));
    return *this;
}

const Json* Json::find(std::string_view key) const {
    if (const auto* o = std::get_if<Object>(&value_)) {
        for (const auto& [k, v] : *o)
            if (k == key) return &v;
    }
    return nullptr;
}

static void writeString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void Json::dumpTo(std::string& out) const {
    struct Writer {
        std::string& out;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(int64_t i) const { out += std::to_string(i); }
        void operator()(double d) const {
            if (!std::isfinite(d)) {
                out += "null";
                return;
            }
            if (d == std::floor(d) && std::fabs(d) < 1e15) {
                out += std::to_string(static_cast<int64_t>(d));
                return;
            }
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.6g", d);
            out += buf;
        }
        void operator()(const std::string& s) const { writeString(out, s); }
        void operator()(const Array& a) const {
            out.push_back('[');
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) out.push_back(',');
                a[i].dumpTo(out);
            }
            out.push_back(']');
        }
        void operator()(const Object& o) const {
            out.push_back('{');
            for (size_t i = 0; i < o.size(); ++i) {
                if (i) out.push_back(',');
                writeString(out, o[i].first);
                out.push_back(':');
                o[i].second.dumpTo(out);
            }
            out.push_back('}');
        }
    };
    std::visit(Writer{out}, value_);
}

std::string Json::dump() const {
    std::string out;
    dumpTo(out);
    return out;
}

}  // namespace engine
