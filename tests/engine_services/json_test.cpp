#include "engine/services/json.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(parsed->dump(), v.dump());
    EXPECT_EQ((*parsed)["n"].asInt(), -42);
    EXPECT_EQ((*parsed)["list"][1].asDouble(), 2.5);
    EXPECT_EQ((*parsed)["list"].size(), 4u);
    EXPECT_TRUE((*parsed)["missing"]["deeper"][3].isNull());
    EXPECT_EQ((*parsed)["text"].asString(), "tab\there \"q\" \\ \x01 \xC3\xA9");
    // Escapes written by other tools, surrogate pairs included.
    EXPECT_EQ(Json::parse(R"("\u00e9\ud83d\ude00\/")")->asString(), "\xC3\xA9\xF0\x9F\x98\x80/");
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
    const char* bad[] = {"",        "{",        "[1,]",      "{\"a\" 1}", "{\"a\":1,}", "tru",
                         "\"open",  "01x",      "1.",        "-",         "[1] [2]",    "{1:2}",
                         "\"\\q\"", "\"\x01\"", "\"\\u12\"", "nul"};
    for (const char* text : bad) EXPECT_FALSE(Json::parse(text).has_value()) << text;
    // Deep nesting is refused instead of exhausting the stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(Json::parse(deep).has_value());
}

}  // namespace
