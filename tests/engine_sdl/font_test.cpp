// Font lookup and measuring through the SDL_ttf font loader. The
// machine's fonts are the Debian DejaVu set that scripts/setup-deps installs.
#include "engine/core/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/sdl/font_cache.h"
#include "engine/services/log.h"
#include "tests/engine_sdl/test_images.h"

using namespace engine;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every test measures through the loader the program installs.
class Fonts : public ::testing::Test {
  protected:
    void SetUp() override { installSdlFontLoader(); }
};

void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

TEST_F(Fonts, AssetFolderFirstThenTheFamilyThenSans) {
    TestImageDir assets;
    const std::string sans = resolveFontPath("", "no such family at all.ttf");
    ASSERT_TRUE(endsWith(sans, "/DejaVuSans.ttf")) << sans;
    copyFile(sans, assets.path + "/Marker Felt.ttf");

    EXPECT_EQ(resolveFontPath(assets.path, "Marker Felt.ttf"), assets.path + "/Marker Felt.ttf");
    EXPECT_TRUE(endsWith(resolveFontPath(assets.path, "DejaVu Serif.ttf"), "/DejaVuSerif.ttf"));
    // A family fontconfig only guesses at gets the fixed sans font, not the
    // guess, so layout does not depend on local preferences.
    EXPECT_EQ(resolveFontPath(assets.path, "arial.ttf"), sans);
    EXPECT_EQ(resolveFontPath(assets.path, ""), sans);
    EXPECT_EQ(resolveFontPath(assets.path, sans), sans);  // an absolute path is taken as it is
}

TEST_F(Fonts, MeasuresLinesAndSizes) {
    TextExtent one = measureText("", "arial.ttf", 30, "Mosaico");
    TextExtent longer = measureText("", "arial.ttf", 30, "Mosaico Mosaico");
    TextExtent two = measureText("", "arial.ttf", 30, "Mosaico\nMosaico Mosaico");
    TextExtent bigger = measureText("", "arial.ttf", 60, "Mosaico");
    TextExtent empty = measureText("", "arial.ttf", 30, "");
    EXPECT_GT(one.width, 60);
    EXPECT_GT(one.height, 25);
    EXPECT_GT(longer.width, one.width * 1.9f);
    EXPECT_EQ(longer.height, one.height);
    EXPECT_EQ(two.width, longer.width);  // the widest line
    EXPECT_GT(two.height, one.height * 1.8f);
    EXPECT_GT(bigger.width, one.width * 1.8f);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, one.height);  // an empty label still takes a line
    // SDL_ttf opens whole point sizes; 30.4 is drawn and measured as 30.
    TextExtent fractional = measureText("", "arial.ttf", 30.4f, "Mosaico");
    EXPECT_EQ(fractional.width, one.width);
}

TEST_F(Fonts, UnreadableFontFileMeasuresNothingAndSaysSoOnce) {
    TestImageDir assets;
    std::ofstream(assets.path + "/broken.ttf") << "not a font";
    LogCapture log;
    TextExtent a = measureText(assets.path, "broken.ttf", 20, "text");
    TextExtent b = measureText(assets.path, "broken.ttf", 20, "more text");
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(log.count("broken.ttf"), 1u);

    // A font file past the size limit is not handed to the font library.
    const std::string sans = resolveFontPath("", "DejaVu Sans.ttf");
    copyFile(sans, assets.path + "/huge.ttf");
    std::filesystem::resize_file(assets.path + "/huge.ttf", (64u << 20) + 1);
    TextExtent huge = measureText(assets.path, "huge.ttf", 20, "text");
    EXPECT_EQ(huge.width, 0);
    EXPECT_EQ(log.count("huge.ttf has 64.0 MiB, more than the 64 MiB limit"), 1u);
}

TEST_F(Fonts, MeasureAgainAfterClosingTheFonts) {
    TextExtent before = measureText("", "DejaVu Serif.ttf", 24, "Mosaico");
    closeFonts();
    TextExtent after = measureText("", "DejaVu Serif.ttf", 24, "Mosaico");
    EXPECT_GT(before.width, 0);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    closeFonts();
    // A family not looked up before goes through fontconfig, started again.
    EXPECT_TRUE(endsWith(resolveFontPath("", "DejaVu Sans Mono.ttf"), "/DejaVuSansMono.ttf"));
}

}  // namespace
