// A small JSON value, enough to write trace lines and node dumps.
//
// Objects keep their keys in insertion order so that trace lines read the
// same way every run. Numbers are written as integers when they are
// integers and with up to six significant decimals otherwise.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Json {
  public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : value_(nullptr) {}
    Json(std::nullptr_t) : value_(nullptr) {}
    Json(bool b) : value_(b) {}
    Json(int i) : value_(static_cast<int64_t>(i)) {}
    Json(unsigned i) : value_(static_cast<int64_t>(i)) {}
    Json(int64_t i) : value_(i) {}
    Json(double d) : value_(d) {}
    Json(float f) : value_(static_cast<double>(f)) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(std::string_view s) : value_(std::string(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    static Json object(std::initializer_list<std::pair<std::string, Json>> fields = {}) {
        return Json(Object(fields));
    }
    static Json array(std::initializer_list<Json> items = {}) { return Json(Array(items)); }

    /// Appends a field to an object (the value must be an object).
    Json& set(std::string key, Json value);
    /// Appends an item to an array (the value must be an array).
    Json& push(Json value);

    bool isObject() const { return std::holds_alternative<Object>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    /// The field of an object by key, or nullptr.
    const Json* find(std::string_view key) const;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const {
        return std::holds_alternative<int64_t>(value_) || std::holds_alternative<double>(value_);
    }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    /// Scalar reads; a value of another type gives `fallback`.
    bool asBool(bool fallback = false) const;
    double asDouble(double fallback = 0) const;
    int64_t asInt(int64_t fallback = 0) const;
    const std::string& asString() const;  ///< "" for a non-string
    /// Field by key / item by index; a shared null value when absent, so
    /// lookups chain: event["nodes"][0]["name"].asString().
    const Json& operator[](std::string_view key) const;
    const Json& operator[](size_t index) const;
    /// Items of an array or fields of an object; 0 otherwise.
    size_t size() const;
    /// Numbers compare by value (3 == 3.0), so a parsed line equals the
    /// value it was written from.
    bool operator==(const Json& other) const;

    /// Reads one JSON text (a trace line, say); nullopt when it is not
    /// well-formed. Integers that fit are kept as integers.
    static std::optional<Json> parse(std::string_view text);
    /// As parse(), and also reads the words printf's "%g" writes for
    /// non-finite doubles (nan, -nan, inf, -inf), so that text written that
    /// way reads back.
    static std::optional<Json> parseAllowingNonFinite(std::string_view text);

    /// Compact one-line text.
    std::string dump() const;
    void dumpTo(std::string& out) const;

  private:
    std::variant<std::nullptr_t, bool, int64_t, double, std::string, Array, Object> value_;
};

}  // namespace engine
