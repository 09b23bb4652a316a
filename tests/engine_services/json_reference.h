// A second reader of JSON text to hold ours against: the nlohmann library's
// parser, building an engine::Json through its SAX interface so that the tree
// is kept exactly as written (key order, repeated keys, integers apart from
// doubles).
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/json.h"

namespace jsonref {

constexpr std::size_t kMaxDepth = 100;

class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return add(engine::Json(nullptr)); }
    bool boolean(bool b) override { return add(engine::Json(b)); }
    bool number_integer(number_integer_t i) override {
        return add(engine::Json(static_cast<int64_t>(i)));
    }
    bool number_unsigned(number_unsigned_t u) override {
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return add(engine::Json(static_cast<int64_t>(u)));
        return add(engine::Json(static_cast<double>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(engine::Json(d)); }
    bool string(string_t& s) override { return add(engine::Json(s)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (open_.size() >= kMaxDepth) return false;
        open_.push_back({engine::Json::object(), {}});
        return true;
    }
    bool key(string_t& k) override {
        open_.back().second = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (open_.size() >= kMaxDepth) return false;
        open_.push_back({engine::Json::array(), {}});
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    std::optional<engine::Json> result;

  private:
    bool add(engine::Json v) {
        if (open_.empty()) {
            result = std::move(v);
        } else if (open_.back().first.isObject()) {
            open_.back().first.set(open_.back().second, std::move(v));
        } else {
            open_.back().first.push(std::move(v));
        }
        return true;
    }
    bool close() {
        engine::Json done = std::move(open_.back().first);
        open_.pop_back();
        return add(std::move(done));
    }

    std::vector<std::pair<engine::Json, std::string>> open_;
};

/// The library's reading of `text`, or nullopt where it refuses it.
inline std::optional<engine::Json> parse(std::string_view text) {
    // The library's lexer takes a NUL byte for the end of the input, so it
    // would read "[1]\0junk" as [1]; no JSON text holds a raw NUL.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    TreeBuilder builder;
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::json::input_format_t::json, true);
    if (!ok) return std::nullopt;
    return std::move(builder.result);
}

}  // namespace jsonref
