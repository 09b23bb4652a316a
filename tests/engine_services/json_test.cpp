/*
 * Checks engine::Json on hand-written cases first, then against the nlohmann parser behind
 * jsonref::parse. randomDocument builds trees for the last two tests: one writes each tree and
 * lets both parsers read the text, the other damages the text before they do. Both readings end as
 * engine::Json trees, so they can be compared directly. The random generators have fixed seeds, so
 * the same build meets the same documents on every run, and a failing check prints the text at
 * fault.
 */
#include "engine/services/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/engine_services/json_reference.h"

using engine::Json;

namespace {

TEST(Json, ParsesWhatItWritesBack) {
    Json v = Json::object({{"t", 0.1},
                           {"ev", "dump"},
                           {"n", -42},
                           {"ok", true},
                           {"none", nullptr},
                           {"text", "tab\there \"q\" \\ \x01 \xC3\xA9"},
                           {"list", Json::array({1, 2.5, Json::array(), Json::object()})}});
    auto parsed = Json::parse(v.dump());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, v);
    // The written forms are compared as well, so a change in key order or number format shows even
    // if the tree comparison would let it pass.
    EXPECT_EQ(parsed->dump(), v.dump());
    EXPECT_EQ((*parsed)["n"].asInt(), -42);
    EXPECT_EQ((*parsed)["list"][1].asDouble(), 2.5);
    EXPECT_EQ((*parsed)["list"].size(), 4u);
    // Reading a missing key gives null, and indexing a null by key or position gives null again,
    // so a chain of lookups needs no check at each step.
    EXPECT_TRUE((*parsed)["missing"]["deeper"][3].isNull());
    EXPECT_EQ((*parsed)["text"].asString(), "tab\there \"q\" \\ \x01 \xC3\xA9");
    // Escapes written by other tools, surrogate pairs included.
    EXPECT_EQ(Json::parse(R"("\u00e9\ud83d\ude00\/")")->asString(), "\xC3\xA9\xF0\x9F\x98\x80/");
    // Numbers are written in the writer's own form, not as they were read: 1e3 comes back as 1000
    // and -0.5E-1 as -0.05.
    EXPECT_EQ(Json::parse(" [1e3, -0.5E-1] ")->dump(), "[1000,-0.05]");
}

TEST(Json, LoneSurrogatesBecomeReplacementCharacters) {
    // A surrogate has no UTF-8 form: writing its bytes would make the text
    // invalid, so each lone one reads as U+FFFD.
    const std::string kReplacement = "\xEF\xBF\xBD";
    const std::pair<const char*, std::string> cases[] = {
        {R"("\ud800x")", kReplacement + "x"},
        {R"("\udc00")", kReplacement},
        {R"("\ud800\ud800")", kReplacement + kReplacement},
        {R"("\ud800\u0041")", kReplacement + "A"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [text, expected] : cases) {
        auto parsed = Json::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->asString(), expected) << text;
    }
}

TEST(Json, RejectsMalformedText) {
    // Besides broken structure, these cover empty input, a second value after the first, keys that
    // are not strings, cut-off literals and numbers, unknown or short escapes, and a raw control
    // byte inside a string.
    const char* bad[] = {"",        "{",        "[1,]",      "{\"a\" 1}", "{\"a\":1,}", "tru",
                         "\"open",  "01x",      "1.",        "-",         "[1] [2]",    "{1:2}",
                         "\"\\q\"", "\"\x01\"", "\"\\u12\"", "nul"};
    for (const char* text : bad) EXPECT_FALSE(Json::parse(text).has_value()) << text;
    // Deep nesting is refused instead of exhausting the stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(Json::parse(deep).has_value());
}

// Our reader and writer held against a second, widely used implementation:
// every text the library reads, ours reads to the same tree, and every text
// ours writes, the library reads back as ours does.

/// A document of every kind of value, with strings holding control bytes,
/// quotes, backslashes and multi-byte characters, and numbers of every size.
Json randomDocument(std::mt19937& rng, int depth) {
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto text = [&] {
        static const char* const kPieces[] = {"\"",
                                              "\\",
                                              "/",
                                              "\b",
                                              "\f",
                                              "\n",
                                              "\r",
                                              "\t",
                                              "\x01",
                                              "\x1f",
                                              " ",
                                              "a",
                                              "Z",
                                              "~",
                                              "\x7f",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xEF\xBF\xBD",
                                              "\xF0\x9F\x98\x80",
                                              "\xF4\x8F\xBF\xBF"};
        std::string out;
        // Joins up to seven pieces, and none gives the empty string. Each piece is a complete
        // UTF-8 sequence, so any mixture of them is still valid UTF-8.
        for (int i = pick(8); i > 0; --i) out += kPieces[pick(std::size(kPieces))];
        return out;
    };
    // From depth 4 on only the four scalar cases can be picked, which ends the recursion:
    // containers occur at depths 0 to 3 and hold at most three entries each. That stays far below
    // the depth limit of the reference reader.
    switch (depth > 3 ? pick(4) : pick(6)) {
        case 0:
            return pick(3) == 0 ? Json(nullptr) : Json(pick(2) == 0);
        case 1: {
            // Holds both ends of the int64_t range, and -9007199254740993, which is -(2^53 + 1)
            // and has no exact double: a reader that passed integers through a double would change
            // it.
            const int64_t ints[] = {
                0,         -1,       7, 1024, int64_t{4294967295}, int64_t{-9007199254740993},
                INT64_MAX, INT64_MIN};
            // rng() gives 0 to 4294967295, so the subtraction yields the whole signed 32-bit
            // range, -2147483648 to 2147483647.
            return pick(2) ? Json(ints[pick(std::size(ints))])
                           : Json(static_cast<int64_t>(rng()) - int64_t{2147483648});
        }
        case 2: {
            std::uniform_real_distribution<double> unit(-1, 1);
            const double d = unit(rng);
            switch (pick(4)) {
                case 0:
                    return Json(d * 1000);
                case 1:
                    return Json(static_cast<float>(d));
                case 2:
                    // Scales by a power of two from 2^-100 to 2^99, which brings in very small and
                    // very large magnitudes.
                    return Json(std::ldexp(d, pick(200) - 100));
                default:
                    // Thousandths from 0 to 1999.999, such as 1234567 / 1000 = 1234.567, which
                    // have a short decimal form.
                    return Json(static_cast<double>(pick(2000000)) / 1000);
            }
        }
        case 3:
            return Json(text());
        case 4: {
            Json a = Json::array();
            for (int i = pick(4); i > 0; --i) a.push(randomDocument(rng, depth + 1));
            return a;
        }
        default: {
            Json o = Json::object();
            // text() may return an empty string or one it gave before, so objects with empty or
            // repeated keys can occur.
            for (int i = pick(4); i > 0; --i) o.set(text(), randomDocument(rng, depth + 1));
            return o;
        }
    }
}

TEST(Json, ReadsValidTextAsALibraryDoes) {
    // Several entries sit at the edges of the integer range. 9223372036854775807 is the largest
    // int64_t and stays an integer; one more is turned into a double by the reference, and ours
    // has to switch at the same point. The object with "a" twice checks that repeated keys are
    // treated alike.
    const char* texts[] = {"0",
                           "-0",
                           "1e3",
                           "-0.5E-1",
                           "1.5e+300",
                           "2.5e-320",
                           "123456789012345678",
                           "9223372036854775807",
                           "-9223372036854775808",
                           "9223372036854775808",
                           "18446744073709551615",
                           "18446744073709551616",
                           "123456789012345678901234567890",
                           "0.1",
                           "true",
                           "false",
                           "null",
                           R"("")",
                           R"("\u0000\u001f\u007f")",
                           R"("\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\")",
                           "\"\xC3\xA9\xF0\x9F\x98\x80\"",
                           R"({"a":1,"b":{"c":[1,2,{"d":null}]},"a":2})",
                           " \t\r\n[ 1 , [ ] , { } ]\n ",
                           R"([[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]])",
                           R"({"":{"":""}})"};
    for (const char* text : texts) {
        std::optional<Json> theirs = jsonref::parse(text);
        // The library has to accept the text first; otherwise the entry would not be a valid
        // sample to hold ours against.
        ASSERT_TRUE(theirs.has_value()) << text;
        std::optional<Json> ours = Json::parse(text);
        ASSERT_TRUE(ours.has_value()) << text;
        EXPECT_EQ(*ours, *theirs) << text;
        // Both trees go through our own writer, so this compares the two readings again and not
        // the two libraries' output formats.
        EXPECT_EQ(ours->dump(), theirs->dump()) << text;
    }
}

TEST(Json, WritesTextALibraryReadsBack) {
    std::mt19937 rng(20261226);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = randomDocument(rng, 0).dump();
        std::optional<Json> theirs = jsonref::parse(text);
        // A refusal here means that our writer produced text that is not JSON.
        ASSERT_TRUE(theirs.has_value()) << text;
        std::optional<Json> ours = Json::parse(text);
        ASSERT_TRUE(ours.has_value()) << text;
        EXPECT_EQ(*ours, *theirs) << text;
        EXPECT_EQ(ours->dump(), theirs->dump()) << text;
    }
}

TEST(Json, AcceptsEveryDamagedTextALibraryAccepts) {
    // Written documents with a few bytes changed, dropped or added: where the
    // library still reads a document, ours must read the same one (ours is
    // more lenient on purpose only with lone surrogates, bytes that are not
    // UTF-8 and numbers too large for a double, which the library refuses).
    std::mt19937 rng(7);
    // Mostly characters with a meaning in JSON, so that an edit often changes the structure or a
    // number instead of only some text. The two bytes of \xC3\xA9 are picked singly, which can
    // break a UTF-8 sequence.
    const std::string kBytes = "{}[]\",:\\/0123456789.eE+-tfnrlu \x01\x7f\xC3\xA9";
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = randomDocument(rng, 0).dump();
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
            // An earlier edit may have emptied the text: "7" loses its only byte, and the next
            // edit would then divide by zero. Position 0 is valid for the insertion below, and the
            // other two edits skip an empty text.
            const size_t at = text.empty() ? 0 : rng() % text.size();
            const char byte = kBytes[rng() % kBytes.size()];
            switch (rng() % 3) {
                case 0:
                    if (!text.empty()) text[at] = byte;
                    break;
                case 1:
                    if (!text.empty()) text.erase(at, 1);
                    break;
                default:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
            }
        }
        std::optional<Json> theirs = jsonref::parse(text);
        // The check runs one way: a text the library refuses says nothing about ours, which may
        // accept more.
        if (!theirs) continue;
        ++accepted;
        std::optional<Json> ours = Json::parse(text);
        ASSERT_TRUE(ours.has_value()) << text;
        EXPECT_EQ(*ours, *theirs) << text;
    }
    EXPECT_GT(accepted, 1000);  // the damage leaves enough readable texts to compare
}

}  // namespace
