// Written here rather than taken from a JSON library because the bytes are
// fixed: traces are compared byte for byte between runs and versions. A
// double goes out as an integer when it is one and with "%.6g" otherwise
// (a library prints the shortest text that reads back, 0.30000001192092896
// for 0.3f); \b and \f go out as \u escapes; a string's bytes pass through
// as they are, where a library refuses text that is not UTF-8. Reading, a
// lone surrogate escape becomes U+FFFD instead of failing the whole text.
// The tests hold both sides against the nlohmann library.
#include "engine/services/json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/services/utf8.h"

namespace engine {

// Appends without looking for the key, so setting "a" twice leaves two fields: dumpTo() writes
// both, while find() gives the first. On a value that is not an object the call does nothing and
// the argument is dropped.
Json& Json::set(std::string key, Json value) {
    if (auto* o = std::get_if<Object>(&value_)) o->emplace_back(std::move(key), std::move(value));
    return *this;
}

// A value that is not an array is left unchanged. Appending can move the stored items, so a
// reference into this array taken earlier through operator[] must not be used afterwards.
Json& Json::push(Json value) {
    if (auto* a = std::get_if<Array>(&value_)) a->push_back(std::move(value));
    return *this;
}

// Searches in insertion order, so the first of several equal keys wins and the cost grows with the
// number of fields. The pointer leads into this object's own storage and holds only until the
// object is changed or destroyed.
const Json* Json::find(std::string_view key) const {
    if (const auto* o = std::get_if<Object>(&value_)) {
        for (const auto& [k, v] : *o)
            if (k == key) return &v;
    }
    return nullptr;
}

static void writeString(std::string& out, const std::string& s) {
    out.push_back('"');
    // The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 sequences, compare
    // above 0x20. As a signed char they would be negative and come out as control escapes.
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

// The visitor has one overload for each alternative of value_, and arrays and objects call
// dumpTo() again on their children. All levels append to the same string, so nothing is built up
// in between and copied, and text already in `out` stays in front.
void Json::dumpTo(std::string& out) const {
    struct Writer {
        std::string& out;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(int64_t i) const { out += std::to_string(i); }
        void operator()(double d) const {
            // JSON has no word for NaN or infinity, so both become null and read back as a null
            // value, not a number. This test comes first because converting such a double to an
            // integer below would be undefined.
            if (!std::isfinite(d)) {
                out += "null";
                return;
            }
            // Below 1e15 a whole double is exact and fits int64_t, so the cast loses nothing: 3.0
            // gives 3. From 1e15 up, the value takes the "%.6g" path and 1e15 is written as 1e+15.
            if (d == std::floor(d) && std::fabs(d) < 1e15) {
                out += std::to_string(static_cast<int64_t>(d));
                return;
            }
            char buf[32];
            // Six significant digits can drop detail: 1234567.5 is written as 1.23457e+06 and
            // reads back as 1234570.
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

namespace engine {

namespace {
// One null value for the whole process, so that operator[] can return a reference even when there
// is nothing to refer to. It is const because all failed lookups share it.
const Json& nullJson() {
    static const Json n;
    return n;
}
const std::string& emptyString() {
    static const std::string s;
    return s;
}

// A small recursive-descent reader for the JSON the engine itself writes
// (and any other well-formed text). Depth is bounded so hostile input
// cannot exhaust the stack.
class Reader {
  public:
    Reader(std::string_view t, bool nonFinite) : text_(t), nonFinite_(nonFinite) {}

    // Reads one value and then requires the end of the text, apart from white space. That final
    // test is what refuses "1 2" or "truex", since value() stops as soon as it has a complete
    // value.
    std::optional<Json> document() {
        auto v = value(0);
        skipSpace();
        if (!v || pos_ != text_.size()) return std::nullopt;
        return v;
    }

  private:
    // The outermost value has depth 0, so arrays can nest 201 deep, and the innermost of those
    // must be empty: an item in it would have depth 201 and be refused.
    static constexpr int kMaxDepth = 200;

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // Moves forward only on a full match, so a failed try leaves pos_ in place for the next word.
    // Near the end of the text substr() gives a shorter piece, which then does not match.
    bool consume(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Picks the reader by the first character after white space. A nullopt from any nested reader
    // is passed straight up, and pos_ means nothing after that because the whole parse is given
    // up.
    std::optional<Json> value(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        skipSpace();
        if (pos_ >= text_.size()) return std::nullopt;
        char c = text_[pos_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto s = string();
            if (!s) return std::nullopt;
            return Json(std::move(*s));
        }
        if (consume("true")) return Json(true);
        if (consume("false")) return Json(false);
        if (consume("null")) return Json(nullptr);
        // These words have to be tried before number(), which would take the minus of "-inf", find
        // no digit and fail.
        if (nonFinite_) {
            constexpr double nan = std::numeric_limits<double>::quiet_NaN();
            constexpr double inf = std::numeric_limits<double>::infinity();
            if (consume("nan")) return Json(nan);
            if (consume("-nan")) return Json(std::copysign(nan, -1.0));
            if (consume("inf")) return Json(inf);
            if (consume("-inf")) return Json(-inf);
        }
        // Whatever matched nothing above ends here, including a stray ']' or '}'. number() refuses
        // it because it finds no digit.
        return number();
    }

    // Called with pos_ on the opening brace and returns with it just past the closing one. The
    // empty object is handled before the loop, so after a comma the loop insists on another key
    // and {"a":1,} is refused.
    std::optional<Json> object(int depth) {
        ++pos_;
        Json out = Json::object();
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return out;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
            auto key = string();
            if (!key) return std::nullopt;
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return std::nullopt;
            ++pos_;
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            // A repeated key is kept as a further field, because set() appends.
            out.set(std::move(*key), std::move(*v));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return out;
            }
            return std::nullopt;
        }
    }

    // Works like object(). The early test for ']' accepts [], while in [1,] the comma leads to
    // another value() call, which fails on the bracket.
    std::optional<Json> array(int depth) {
        ++pos_;
        Json out = Json::array();
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return out;
        }
        for (;;) {
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            out.push(std::move(*v));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return out;
            }
            return std::nullopt;
        }
    }

    // Reads exactly four hex digits of either case from pos_ and gives a UTF-16 code unit, not yet
    // a character. Each digit shifts the earlier ones up by four bits: 00e9 goes 0, 0, 0xe, 0xe9.
    std::optional<uint32_t> hex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    // Decodes up to the closing quote and leaves pos_ just after it. Running out of text first,
    // even right after a backslash, gives nullopt, as does an unknown escape.
    std::optional<std::string> string() {
        ++pos_;  // the opening quote
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return out;
            // Raw control characters are not allowed inside a JSON string and must be escaped. The
            // cast keeps bytes from 0x80 up out of this test where char is signed.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            char e = text_[pos_++];
            switch (e) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    if (utf8::isHighSurrogate(*cp) && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        auto low = hex4();
                        if (!low) return std::nullopt;
                        if (utf8::isLowSurrogate(*low)) {
                            utf8::append(out, utf8::combineSurrogates(*cp, *low));
                        } else {
                            utf8::append(out, *cp);  // a lone surrogate
                            utf8::append(out, *low);
                        }
                    } else {
                        utf8::append(out, *cp);
                    }
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // First walks over the literal to check its shape, then converts it. A fraction or an exponent
    // makes it a double even if the value is whole, so 1.5e3 is stored as the double 1500.
    std::optional<Json> number() {
        size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        size_t digits = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return std::nullopt;
        bool integral = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            integral = false;
            ++pos_;
            size_t frac = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            if (pos_ == frac) return std::nullopt;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            size_t exp = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            if (pos_ == exp) return std::nullopt;
        }
        // The C conversion functions need a terminated string, which a view into the middle of the
        // text is not.
        std::string literal(text_.substr(start, pos_ - start));
        if (integral) {
            // strtoll() reports overflow only through errno and does not reset it on success, so
            // it is cleared first. 9223372036854775808 is one too large for int64_t and goes on to
            // be read as a double.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(literal.c_str(), &end, 10);
            if (errno == 0 && end && *end == '\0') return Json(static_cast<int64_t>(v));
        }
        return Json(std::strtod(literal.c_str(), nullptr));
    }

    std::string_view text_;
    bool nonFinite_;
    size_t pos_ = 0;
};
}  // namespace

bool Json::asBool(bool fallback) const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    return fallback;
}

double Json::asDouble(double fallback) const {
    if (const auto* i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    return fallback;
}

// A double is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int64_t Json::asInt(int64_t fallback) const {
    if (const auto* i = std::get_if<int64_t>(&value_)) return *i;
    if (const auto* d = std::get_if<double>(&value_)) {
        // Converting a double outside the int64_t range is undefined, so the bound sits a little
        // below 2^63, about 9.22e18. NaN, infinities and larger values give the fallback.
        if (std::isfinite(*d) && std::fabs(*d) < 9.2e18) return static_cast<int64_t>(*d);
    }
    return fallback;
}

const std::string& Json::asString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    return emptyString();
}

// The reference points either into this value or to the shared null, so a chain of lookups can
// pass through a missing key. A field that holds null looks the same as an absent one; find()
// tells them apart.
const Json& Json::operator[](std::string_view key) const {
    const Json* v = find(key);
    return v ? *v : nullJson();
}

const Json& Json::operator[](size_t index) const {
    if (const auto* a = std::get_if<Array>(&value_)) {
        if (index < a->size()) return (*a)[index];
    }
    return nullJson();
}

size_t Json::size() const {
    if (const auto* a = std::get_if<Array>(&value_)) return a->size();
    if (const auto* o = std::get_if<Object>(&value_)) return o->size();
    return 0;
}

// The reader only views `text`, but the strings in the result are copies, so the text may go away
// once this returns.
std::optional<Json> Json::parse(std::string_view text) {
    return Reader(text, false).document();
}

std::optional<Json> Json::parseAllowingNonFinite(std::string_view text) {
    return Reader(text, true).document();
}

// Numbers are compared first because 3 and 3.0 are stored as different alternatives and would fail
// the index test below. Both go through double, and NaN is unequal even to itself.
bool Json::operator==(const Json& other) const {
    if (isNumber() && other.isNumber()) return asDouble() == other.asDouble();
    if (value_.index() != other.value_.index()) return false;
    if (const auto* a = std::get_if<Array>(&value_)) return *a == std::get<Array>(other.value_);
    // Fields are compared pair by pair in order, so the same fields in another order make a
    // different object.
    if (const auto* o = std::get_if<Object>(&value_)) return *o == std::get<Object>(other.value_);
    return value_ == other.value_;
}

}  // namespace engine
