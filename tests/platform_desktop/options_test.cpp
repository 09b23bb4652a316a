/*
 * Checks how command line words become an Options value, and how an asset folder is compared with
 * the names it must hold. The option tests go through one small helper that hands back either the
 * parsed value or nothing, with the error text on request. The asset test uses two steps in order:
 * missingAssets yields the absent names, and describeMissingAssets turns them, with the folder and
 * the total, into the message a user sees. Messages are matched by fragments, so their remaining
 * wording is free to change.
 */
#include "platform/desktop/options.h"

#include <gtest/gtest.h>

#include "platform/desktop/asset_check.h"
#include "tests/platform_desktop/run_program.h"

using desktop::AdsSide;
using desktop::Options;
using desktop::PixelSize;

namespace {

// The error text is copied out only if the caller passes a place for it. Taking the arguments by
// value lets the tests write them as a braced list.
std::optional<Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string e;
    auto o = desktop::parseOptions(args, e);
    if (error) *error = e;
    return o;
}

TEST(Options, DefaultsWhenNothingIsGiven) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->assets, "");
    EXPECT_EQ(o->data, "");
    // An empty optional means "not given", which window, frame and seed keep apart from a real
    // value; --seed 0 further down does hold a value.
    EXPECT_FALSE(o->window);
    EXPECT_FALSE(o->frame);
    EXPECT_EQ(o->ads, AdsSide::quiet);
    EXPECT_FALSE(o->headless);
    EXPECT_FALSE(o->fullscreen);
    EXPECT_FALSE(o->seed);
}

TEST(Options, EveryOptionInBothSpellings) {
    for (bool inlineForm : {false, true}) {
        SCOPED_TRACE(inlineForm ? "--name=value" : "--name value");
        std::vector<std::string> args;
        // Appends one word in the inline form, such as "--seed=4294967295", and two words
        // otherwise. Both forms then have to give the same Options.
        auto add = [&](const std::string& name, const std::string& value) {
            if (inlineForm) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        };
        add("--assets", "/a");
        add("--data", "/d");
        add("--window", "300x400");
        // The capital X is deliberate: both cases are accepted between width and height.
        add("--frame", "1536X2048");
        add("--ads", "sim");
        add("--script", "s.txt");
        // A lone dash is a value here, not the start of another option.
        add("--trace", "-");
        add("--frame-log", "frames.txt");
        // This is 2^32 - 1, the largest seed that fits in 32 bits. The next number up is among the
        // refused ones below.
        add("--seed", "4294967295");
        args.push_back("--headless");
        args.push_back("--fullscreen");
        auto o = parse(args);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->assets, "/a");
        EXPECT_EQ(o->data, "/d");
        EXPECT_EQ(o->window, (PixelSize{300, 400}));
        EXPECT_EQ(o->frame, (PixelSize{1536, 2048}));
        EXPECT_EQ(o->ads, AdsSide::sim);
        EXPECT_EQ(o->script, "s.txt");
        EXPECT_EQ(o->trace, "-");
        EXPECT_EQ(o->frameLog, "frames.txt");
        EXPECT_EQ(o->seed, 4294967295u);
        EXPECT_TRUE(o->headless);
        EXPECT_TRUE(o->fullscreen);
    }
    // When an option is repeated the last one counts, also when the two spellings are mixed as in
    // the line for quiet.
    auto last = parse({"--ads", "sim", "--ads", "none", "--seed", "0"});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ads, AdsSide::none);
    EXPECT_EQ(parse({"--ads", "none", "--ads=quiet"})->ads, AdsSide::quiet);
    EXPECT_EQ(last->seed, 0u);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    // The cases sit close to what is accepted: a zero side, a missing height, a number too long
    // for 64 bits, and 2^32 as a seed. "-3x4" and "-1" are read as the option's value despite the
    // dash, so the message is about that value and not about an unknown option.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--assets"}, "--assets needs a value"},
        {{"--assets="}, "--assets needs a non-empty value"},
        {{"--frame-log"}, "--frame-log needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--window", "0x400"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "300"}, "--window wants"},
        {{"--window", "300x"}, "--window wants"},
        {{"--window", "-3x4"}, "--window wants"},
        {{"--frame", "16385x100"}, "--frame wants"},
        {{"--frame", "99999999999999999999x1"}, "--frame wants"},
        {{"--frame", "3.5x4"}, "--frame wants"},
        {{"--ads", "maybe"}, "--ads wants quiet, none or sim"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--seed", "12ab"}, "--seed wants a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(parse(c.args, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(AssetCheck, ListsWhatIsMissingInOrder) {
    TempDir dir;
    dir.file("a.png", "x");
    dir.file("c.mp3", "x");
    std::vector<std::string> required = {"a.png", "b.png", "c.mp3", "d.plist"};
    auto missing = desktop::missingAssets(dir.path, required);
    // The result follows the order of the required list, not that of the folder.
    EXPECT_EQ(missing, (std::vector<std::string>{"b.png", "d.plist"}));
    // The total is passed separately because the missing list alone cannot supply the 4 in "2 of
    // the 4".
    std::string text = desktop::describeMissingAssets(dir.path, missing, required.size());
    EXPECT_NE(text.find("lacks 2 of the 4 files"), std::string::npos) << text;
    EXPECT_NE(text.find("\"b.png\", \"d.plist\""), std::string::npos) << text;
    // With nothing missing the text is empty, so a caller can take an empty text as a pass.
    EXPECT_EQ(desktop::describeMissingAssets(dir.path, {}, 4), "");
    // A folder in place of a file does not count as the file, and is named
    // for what it is.
    mkdir((dir.path + "/b.png").c_str(), 0700);
    missing = desktop::missingAssets(dir.path, required);
    EXPECT_EQ(missing.size(), 2u);
    text = desktop::describeMissingAssets(dir.path, missing, required.size());
    // b.png still counts as one of the 2, but files that are absent altogether are named first;
    // that is why d.plist leads although b.png precedes it in the list.
    EXPECT_NE(text.find("lacks 2 of the 4 files the game needs, first \"d.plist\"; \"b.png\" is "
                        "a folder, not a file"),
              std::string::npos)
        << text;

    // An asset folder that is not a folder.
    const struct {
        std::string path;
        std::string says;
    } folders[] = {
        {dir.path + "/a.png", "\"" + dir.path + "/a.png\" is a file, not a folder"},
        {"/dev/null", "\"/dev/null\" is a device, not a folder"},
        {dir.path + "/nowhere", "\"" + dir.path + "/nowhere\" does not exist"},
    };
    for (const auto& f : folders) {
        text = desktop::describeMissingAssets(f.path, desktop::missingAssets(f.path, required),
                                              required.size());
        EXPECT_NE(text.find(f.says), std::string::npos) << text;
        // If the folder itself is unusable, that is the only thing reported; a count of missing
        // files would hide the cause.
        EXPECT_EQ(text.find("lacks"), std::string::npos) << text;
    }
}

}  // namespace
