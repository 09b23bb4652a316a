/*
 * Covers what the engine reads from files and how long it keeps it: images, fonts, particle
 * descriptions and texture memory. Most tests write a file into the fixture's folder, create a
 * node from it and check the node's size or settings, with a log capture counting the messages.
 * Bad input must still give a usable node, an empty one if need be, with a single line in the log.
 * Small writers for TIFF, gzip, base64 and PNG headers build the awkward files, and a
 * pixel-holding loader makes the memory budget measurable without a drawing backend.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/button.h"
#include "engine/core/director.h"
#include "engine/core/font.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/progress_timer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

TEST_F(EngineTest, SpriteSizeIsTheImageSizeAndImagesAreDecodedOnce) {
    auto a = Sprite::create("a.png");
    auto a2 = Sprite::create("a.png");
    EXPECT_EQ(a->getContentSize(), (Size{40, 20}));
    // The same pointer, not just an equal size, shows that the second sprite shares the first
    // one's texture.
    EXPECT_EQ(a->getTexture(), a2->getTexture());
    EXPECT_EQ(a->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // Swapping the image also replaces the sprite's size; the old 40 × 20 is not kept as a frame.
    EXPECT_TRUE(a->setTexture("b.png"));
    EXPECT_EQ(a->getContentSize(), (Size{10, 30}));
    EXPECT_EQ(a->getImageFile(), "b.png");
}

TEST_F(EngineTest, MissingOrBrokenImageGivesZeroSizeSpriteAndOneLogLine) {
    { std::ofstream(assets_ + "/broken.png") << "not a png"; }
    LogCapture capture;
    auto missing = Sprite::create("nothere.png");
    auto again = Sprite::create("nothere.png");
    auto broken = Sprite::create("broken.png");
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(broken->getContentSize(), (Size{0, 0}));
    // The file was asked for twice but is named once, so a failed load is remembered and not
    // reported again.
    EXPECT_EQ(capture.count("nothere.png"), 1u);
    EXPECT_EQ(capture.count("broken.png"), 1u);
    // A sprite that had an image and is swapped to a missing one shrinks.
    auto s = Sprite::create("a.png");
    // The call reports failure yet still drops the old image, so a caller cannot count on the
    // sprite keeping it.
    EXPECT_FALSE(s->setTexture("nothere.png"));
    EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
}

TEST_F(EngineTest, LabelTakesItsSizeFromTheFont) {
    // A font loader of fixed metrics: 10 pixels a byte wide, the point size
    // high, so each size below is known exactly.
    std::vector<std::string> asked;
    std::vector<std::string> measuredWith;
    // Removes the loader even when an ASSERT leaves the test early. Its callbacks refer to the two
    // vectors above, so this guard is declared after them in order to be destroyed before them.
    struct Uninstall {
        ~Uninstall() { setFontLoader({}); }
    } uninstall;
    // The loader's members are, in order: resolve a font name within a folder, measure a text in a
    // resolved file, and close, which is left null here.
    setFontLoader({[&](const std::string& dir, std::string_view file) {
                       asked.push_back(dir + "|" + std::string(file));
                       return "/fonts/" + std::string(file);
                   },
                   [&](const std::string& path, float size, std::string_view text) {
                       measuredWith.push_back(path);
                       return TextExtent{10.0f * static_cast<float>(text.size()), size};
                   },
                   nullptr});
    auto l = Label::create("", "Marker Felt.ttf", 30);
    auto w = Label::create("12345", "Marker Felt.ttf", 30);
    EXPECT_EQ(l->getString(), "");
    // An empty text has no width but keeps the line height of 30, while the five bytes of "12345"
    // give 5 * 10 = 50.
    EXPECT_EQ(l->getContentSize(), (Size{0, 30}));
    EXPECT_EQ(w->getContentSize(), (Size{50, 30}));
    EXPECT_EQ(w->getFontPath(), "/fonts/Marker Felt.ttf");
    w->setString("1234567890");
    EXPECT_EQ(w->getContentSize(), (Size{100, 30}));
    w->setColor({251, 230, 65});
    EXPECT_EQ(w->getColor(), (Color3B{251, 230, 65}));
    // Names are resolved against the asset folder, and text is measured in
    // the file they resolve to.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), assets_ + "|Marker Felt.ttf");
    ASSERT_FALSE(measuredWith.empty());
    EXPECT_EQ(measuredWith.back(), "/fonts/Marker Felt.ttf");
    closeFonts();  // a loader without a close member is fine to close

    // Without a loader nothing is opened: labels measure 0 x 0 and name no file.
    setFontLoader({});
    auto bare = Label::create("12345", "Marker Felt.ttf", 30);
    EXPECT_EQ(bare->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(bare->getFontPath(), "");
}

TEST_F(EngineTest, ProgressBarShowsItsShareFromTheMidpoint) {
    auto p = ProgressTimer::create(Sprite::create("a.png"));
    EXPECT_EQ(p->getContentSize(), (Size{40, 20}));
    p->setMidpoint({0, 0});
    // The change rate lets only the width follow the percentage, so the height stays at the full
    // 1.
    p->setBarChangeRate({1, 0});
    p->setPercentage(30);
    Rect r = p->getShownFraction();
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.size.width, 0.3f);
    EXPECT_FLOAT_EQ(r.size.height, 1);
    p->setMidpoint({1, 0});
    r = p->getShownFraction();
    // Filling from the right end, the shown 0.3 starts at 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(r.origin.x, 0.7f);
    p->setPercentage(150);
    // 150 is cut to 100, so the shown part cannot grow past the whole image.
    EXPECT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->getShownFraction(), Rect(0, 0, 1, 1));
}

// An endless emitter (duration -1) whose particles live 0.8 to 1.2 seconds. Numbers are written as
// real, integer and string on purpose, since the reader has to accept each form: gravityy is an
// integer and sourcePositionVariancex a string.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>emitterType</key><real>0</real>
<key>maxParticles</key><real>200</real>
<key>duration</key><real>-1</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
<key>speed</key><real>100</real><key>speedVariance</key><real>20</real>
<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.2</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
<key>startColorBlue</key><real>0.1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>startParticleSize</key><real>20</real><key>startParticleSizeVariance</key><real>5</real>
<key>finishParticleSize</key><real>5</real>
<key>gravityx</key><real>0</real><key>gravityy</key><integer>-100</integer>
<key>sourcePositionVariancex</key><string>10</string>
<key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>
<key>textureFileName</key><string>frame1.png</string>
</dict></plist>)";

TEST_F(EngineTest, ParticlesLoadSimulateReproduciblyAndStopAfterTheirDuration) {
    { std::ofstream(assets_ + "/stars.plist") << kPlist; }
    Layer* layer = runLayerScene();
    frames(1);  // the first frame has dt 0
    // Seeds the shared generator right before creating the emitter, simulates half a second and
    // returns the particles' x positions. The emitter is removed again so that it cannot draw
    // random numbers during the next run.
    auto run = [&](uint32_t seed) {
        Random::shared().setSeed(seed);
        auto* p = layer->addChild(ParticleSystem::create("stars.plist"));
        frames(30);
        std::vector<float> xs;
        for (const auto& q : p->getParticles()) xs.push_back(q.position.x);
        p->removeFromParent();
        return xs;
    };
    auto first = run(5);
    EXPECT_GT(first.size(), 50u);
    // Equality is exact: the same seed and the same time steps must repeat each position to the
    // last bit.
    EXPECT_EQ(first, run(5));
    EXPECT_NE(first, run(6));

    auto* p = layer->addChild(ParticleSystem::create("stars.plist"));
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getBlendFunc().src, 1);
    EXPECT_EQ(p->getConfig().gravity.y, -100);
    EXPECT_EQ(p->getConfig().sourcePositionVariance.x, 10);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->width, 11);
    // Overrides the endless duration of the file. 30 frames are 0.5 seconds, so emission has ended
    // by then, and the 120 frames after that are 2 seconds, longer than the 1.2 seconds a particle
    // can live.
    p->setDuration(0.3f);
    p->setAutoRemoveOnFinish(true);
    frames(30);
    EXPECT_FALSE(p->isActive());
    frames(120);  // the last particles die, then the node removes itself
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// A minimal TIFF: header and one image directory with the width as a SHORT
// and the height as a LONG, in either byte order.
std::vector<uint8_t> tiff(bool littleEndian, uint16_t w, uint32_t h) {
    std::vector<uint8_t> out;
    // Appends the low `bytes` bytes of v in the chosen order. The width 300 is 0x012C, so it
    // becomes 2C 01 in little-endian and 01 2C in big-endian order.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            int shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    // The doubled letter tells a reader which byte order the numbers after it use.
    out.push_back(littleEndian ? 'I' : 'M');
    out.push_back(littleEndian ? 'I' : 'M');
    put(42, 2);
    put(8, 4);  // the directory follows the header
    // The directory opens with its number of entries, two.
    put(2, 2);
    // An entry is tag, type, count and a value field of four bytes. The SHORT width fills only the
    // first two, so two zero bytes follow it in either byte order; without them the next entry
    // would be misaligned.
    put(256, 2), put(3, 2), put(1, 4), put(w, 2), put(0, 2);
    put(257, 2), put(4, 2), put(1, 4), put(h, 4);
    put(0, 4);  // no further directory
    return out;
}

// Compresses in a single call, which works because the output buffer is sized for the worst case
// beforehand.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of
    // its own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized by an upper bound, so it is cut to the bytes really written.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::vector<uint8_t>& in) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Three bytes are packed into 24 bits and read out as four 6-bit digits. With the single
        // byte 0x4D, v is 0x4D0000, the digits are 19 and 16, and the result is "TQ==": positions
        // without input become '='.
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out.push_back(kDigits[(v >> 18) & 63]);
        out.push_back(kDigits[(v >> 12) & 63]);
        out.push_back(i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < in.size() ? kDigits[v & 63] : '=');
    }
    return out;
}

// The first bytes of a PNG as far as its size: what a reader of the header
// sees before it decodes anything.
std::string pngHeader(uint32_t w, uint32_t h) {
    // The length 16 is passed because the literal contains zero bytes, at which a plain C string
    // would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char((v >> shift) & 0xFF));
    // The rest of the header: 8 bits per channel, colour type 6 (RGBA), three zero fields, and
    // four zero bytes where the checksum belongs. No image data follows.
    return bytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

TEST_F(EngineTest, ImageFilesBeyondWhatCanBeDrawnAreRefusedWithOneLine) {
    namespace fs = std::filesystem;
    std::ofstream(assets_ + "/giant.png", std::ios::binary) << pngHeader(100000, 100000);
    // One pixel over the limit in width alone is enough to be refused, however small the area.
    std::ofstream(assets_ + "/wide.png", std::ios::binary) << pngHeader(16385, 4);
    std::ofstream(assets_ + "/edge.png", std::ios::binary) << pngHeader(16384, 16384);
    fs::create_directory(assets_ + "/folder.png");
    // Opening a FIFO for reading waits for a writer, so a loader that opened it before looking at
    // its type would hang the test.
    ASSERT_EQ(mkfifo((assets_ + "/pipe.png").c_str(), 0600), 0);
    std::ofstream(assets_ + "/heavy.png", std::ios::binary) << pngHeader(10, 10);
    // Grows the file to one byte over 64 MiB, behind a header that asks for a harmless 10 × 10.
    // The refusal therefore comes from the file's size; the extra byte is lost in rounding, hence
    // "64.0 MiB" in the message.
    fs::resize_file(assets_ + "/heavy.png", (64u << 20) + 1);
    const struct {
        const char* file;
        const char* reason;  // nullptr: accepted
    } cases[] = {
        {"giant.png", "100000 x 100000 pixels, more than 16384 x 16384"},
        {"wide.png", "16385 x 4 pixels, more than 16384 x 16384"},
        {"folder.png", "folder.png is a folder, not a file"},
        {"pipe.png", "pipe.png is a FIFO, not a file"},
        {"heavy.png", "heavy.png has 64.0 MiB, more than the 64 MiB limit"},
        {"edge.png", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture capture;
        auto sprite = Sprite::create(c.file);
        if (!c.reason) {
            // This file has a header and no pixels, so its size can only have been taken from the
            // header.
            EXPECT_EQ(sprite->getContentSize(), (Size{16384, 16384}));
            EXPECT_TRUE(capture.lines().empty());
            continue;
        }
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), (Size{0, 0}));
        // Has to be an ASSERT, since the next line reads the first entry.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << capture.lines()[0];
        // A second try at the same file must stay silent.
        Sprite::create(c.file);
        EXPECT_EQ(capture.lines().size(), 1u) << "said once a file";
    }
}

TEST_F(EngineTest, EmbeddedParticleTexturesArePngOrTiff) {
    std::ifstream pngFile(assets_ + "/b.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(pngFile)),
                             std::istreambuf_iterator<char>());
    std::vector<uint8_t> truncated = tiff(true, 5, 6);
    // Byte 4 is the low byte of the little-endian offset, which changes from 8 to 200 in a file of
    // only 38 bytes.
    truncated[4] = 200;  // the directory offset points past the end
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int width, height;  // 0: no texture
    } cases[] = {
        {"png", gzip(png), 10, 30},
        {"tiff-le", gzip(tiff(true, 17, 9)), 17, 9},
        {"tiff-be", gzip(tiff(false, 300, 16384)), 300, 16384},
        {"tiff-too-tall", gzip(tiff(false, 300, 70000)), 0, 0},
        {"tiff-raw", tiff(true, 4, 8), 4, 8},  // not compressed at all
        {"tiff-broken", gzip(truncated), 0, 0},
    };
    for (const Case& c : cases) {
        std::string file = std::string(c.name) + ".plist";
        // The named .tiff file is never written, so a texture can only come from the embedded
        // data. The PNG case carries a .tiff name too, which shows that the content decides the
        // format, not the name.
        std::ofstream(assets_ + "/" + file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>particleLifespan</key><real>1</real>
<key>textureFileName</key><string>)" << c.name
                                            << R"(.tiff</string>
<key>textureImageData</key><string>)" << base64(c.data)
                                            << "</string>\n</dict></plist>";
        LogCapture capture;
        auto p = ParticleSystem::create(file);
        // A picture that cannot be decoded costs the emitter its texture, not its settings, so
        // loading succeeds in each case.
        ASSERT_TRUE(p->isLoaded()) << c.name;
        if (c.width == 0) {
            EXPECT_EQ(p->getTexture(), nullptr) << c.name;
            EXPECT_EQ(capture.count("cannot decode embedded image"), 1u) << c.name;
            continue;
        }
        ASSERT_NE(p->getTexture(), nullptr) << c.name;
        EXPECT_EQ(p->getTexture()->width, c.width) << c.name;
        EXPECT_EQ(p->getTexture()->height, c.height) << c.name;
        EXPECT_TRUE(capture.lines().empty()) << c.name;
    }
    // The same reader serves image files.
    std::vector<uint8_t> file = tiff(false, 21, 13);
    std::ofstream(assets_ + "/picture.tiff", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    EXPECT_EQ(Sprite::create("picture.tiff")->getContentSize(), (Size{21, 13}));
}

TEST_F(EngineTest, MissingParticleFileGivesAnEmptyEmitter) {
    LogCapture capture;
    Layer* layer = runLayerScene();
    auto* p = layer->addChild(ParticleSystem::create("gone.plist"));
    // Running frames shows that an emitter without a description can be updated without harm and
    // emits nothing.
    frames(10);
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(capture.count("gone.plist"), 1u);
}

TEST_F(EngineTest, ParticleFilesThatCannotBeReadGiveAnEmptyEmitterAndOneLine) {
    namespace fs = std::filesystem;
    fs::create_directory(assets_ + "/folder.plist");
    ASSERT_EQ(mkfifo((assets_ + "/pipe.plist").c_str(), 0600), 0);
    std::ofstream(assets_ + "/huge.plist") << "<plist>";
    // One byte over the 16 MiB allowed for a description; the same kind of limit as for images,
    // but a smaller one.
    fs::resize_file(assets_ + "/huge.plist", (16u << 20) + 1);
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"folder.plist", "folder.plist is a folder, not a file"},
        {"pipe.plist", "pipe.plist is a FIFO, not a file"},
        {"huge.plist", "huge.plist has 16.0 MiB, more than the 16 MiB limit"},
        {"gone.plist", "gone.plist: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture capture;
        auto p = ParticleSystem::create(c.file);
        EXPECT_FALSE(p->isLoaded());
        // One line for each bad file, and it must give the reason, here down to the system's own
        // text for a missing file.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << capture.lines()[0];
    }

    // An embedded image that inflates far past the image limit is not
    // unpacked to its end.
    std::vector<uint8_t> zeros((64u << 20) + (1u << 20), 0);
    std::ofstream(assets_ + "/bomb.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>textureImageData</key><string>)" << base64(gzip(zeros))
                                           << "</string>\n</dict></plist>";
    LogCapture capture;
    auto p = ParticleSystem::create("bomb.plist");
    // The description itself is good, so the emitter loads and merely goes without a texture.
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_EQ(capture.count("more than the 64 MiB limit"), 1u);
}

// A binary plist whose UTF-16 strings hold a NUL: libplist asserts on such a
// string when asked for a copy of it, which took the game down.
TEST_F(EngineTest, ParticleStringsWithANulReadUpToIt) {
    // {"maxParticles": "7\0\u00e9", "textureFileName": "b.png\0\u00e9"}
    const unsigned char plist[] = {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd2, 0x01, 0x02, 0x03, 0x04, 0x5c, 0x6d,
        0x61, 0x78, 0x50, 0x61, 0x72, 0x74, 0x69, 0x63, 0x6c, 0x65, 0x73, 0x5f, 0x10, 0x0f, 0x74,
        0x65, 0x78, 0x74, 0x75, 0x72, 0x65, 0x46, 0x69, 0x6c, 0x65, 0x4e, 0x61, 0x6d, 0x65, 0x63,
        0x00, 0x37, 0x00, 0x00, 0x00, 0xe9, 0x67, 0x00, 0x62, 0x00, 0x2e, 0x00, 0x70, 0x00, 0x6e,
        0x00, 0x67, 0x00, 0x00, 0x00, 0xe9, 0x08, 0x0d, 0x1a, 0x2c, 0x33, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42};
    // The length is given explicitly because the data is full of zero bytes.
    std::ofstream(assets_ + "/nul.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(plist), sizeof plist);
    auto p = ParticleSystem::create("nul.plist");
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getConfig().maxParticles, 7);
    EXPECT_EQ(p->getConfig().textureFileName, "b.png");
    ASSERT_NE(p->getTexture(), nullptr);
    // The width of b.png, which proves that the shortened name was also the one used to find the
    // file.
    EXPECT_EQ(p->getTexture()->width, 10);
}

// Counts no int holds were undefined to convert, and a count of billions had
// the emitter reserve hundreds of gigabytes before its first frame.
TEST_F(EngineTest, ParticleCountsOutOfRangeStayBounded) {
    // 2e9 still fits in an int, so it tests the cap on the count. 1e10 and -1e20 do not fit, and
    // "nan" is no number that could be converted.
    std::ofstream(assets_ + "/huge.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>2e9</real>
<key>particleLifespan</key><real>1</real>
<key>emitterType</key><real>1e10</real>
<key>blendFuncSource</key><real>-1e20</real>
<key>blendFuncDestination</key><string>nan</string>
</dict></plist>)";
    Layer* layer = runLayerScene();
    auto* p = layer->addChild(ParticleSystem::create("huge.plist"));
    ASSERT_TRUE(p->isLoaded());
    EXPECT_GT(p->getConfig().maxParticles, 0);
    EXPECT_LE(p->getConfig().maxParticles, 100000);
    // The three unusable values end up as 0, 770 and 771 instead of some converted remnant, while
    // the count is kept between 1 and 100000.
    EXPECT_EQ(p->getConfig().emitterType, 0);
    EXPECT_EQ(p->getBlendFunc().src, 770);
    EXPECT_EQ(p->getBlendFunc().dst, 771);
    // The first frame has a time step of 0, so it takes a second one for particles to appear.
    frames(2);
    EXPECT_GT(p->getParticleCount(), 0);
}

// --- texture memory -----------------------------------------------------------

// A loader that stands in for a drawing backend: it measures the file and
// holds its pixels, so textures count against the budget.
struct PixelLoader {
    PixelLoader() {
        TextureCache::getInstance()->setLoader([](const std::string& path, Texture& out) {
            // Reading the size has to come first, as byteSize() on the next line depends on it.
            // Returning false reports the load as failed.
            if (!TextureCache::readImageSize(path, out)) return false;
            out.pixels.assign(out.byteSize(), 7);
            return true;
        });
    }
    // The cache is a singleton, so a loader left in place would go on serving the tests that
    // follow.
    ~PixelLoader() { TextureCache::getInstance()->setLoader(nullptr); }
};

TEST_F(EngineTest, ImagesNoLiveNodeShowsAreReleasedOnceTheirSceneIsGone) {
    PixelLoader loader;
    TextureCache* cache = TextureCache::getInstance();
    Layer* layer = runLayerScene();
    layer->addChild(Sprite::create("a.png"));
    layer->addChild(Button::create("frame3.png"));
    frames(2);
    // Looks the entry up without loading it. The pointer is used again after the scene change,
    // which works because releasing an image frees its pixels and keeps its entry.
    Texture* a = cache->getTextureForKey("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->resident);

    // The next scene shows b.png hidden and frame1.png at scale 0; a sprite
    // that is in no tree at all still holds frame2.png.
    auto next = Scene::create();
    next->addChild(Sprite::create("b.png"))->setVisible(false);
    next->addChild(Sprite::create("frame1.png"))->setScale(0);
    auto loose = Sprite::create("frame2.png");
    // The transition lasts 0.5 seconds, about 30 frames: 2 frames in, both scenes are needed, and
    // after 40 more the old one is gone.
    director_->replaceScene(std::move(next), TransitionTiledFade{0.5f});
    frames(2);
    // The outgoing scene is still drawn while the transition runs.
    EXPECT_TRUE(a->resident);
    frames(40);
    for (const char* gone : {"a.png", "frame3.png"}) {
        Texture* t = cache->getTextureForKey(gone);
        ASSERT_NE(t, nullptr) << gone;
        EXPECT_FALSE(t->resident) << gone;
        EXPECT_TRUE(t->pixels.empty()) << gone;
    }
    // Sizes stay known for hit boxes and dumps.
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->height, 20);
    // Being held by a live node is what keeps an image, whether or not it can be seen: one sprite
    // is hidden, one has scale 0 and one has no parent.
    for (const char* kept : {"b.png", "frame1.png", "frame2.png"}) {
        Texture* t = cache->getTextureForKey(kept);
        ASSERT_NE(t, nullptr) << kept;
        EXPECT_TRUE(t->resident) << kept;
        EXPECT_EQ(t->users, 1) << kept;
    }
    // Four bytes a pixel for the three kept images: (300 + 121 + 144) * 4 = 2260.
    EXPECT_EQ(cache->residentBytes(), (10 * 30 + 11 * 11 + 12 * 12) * 4u);
}

TEST_F(EngineTest, ByteBudgetReleasesTheLeastRecentlyDrawnUnusedImagesOnly) {
    PixelLoader loader;
    TextureCache* cache = TextureCache::getInstance();
    auto shown = Sprite::create("a.png");  // 40 x 20: 3200 bytes, in use
    Texture* older = cache->addImage("frame1.png");
    Texture* newer = cache->addImage("frame2.png");
    // The order of these two calls makes frame1.png the least recently drawn of the unused images.
    cache->touch(older);
    cache->touch(newer);
    // Room for all but the older unused image once frame3.png comes in.
    cache->setByteBudget(3200 + 12 * 12 * 4 + 13 * 13 * 4 + 10);
    cache->addImage("frame3.png");
    EXPECT_FALSE(older->resident);
    EXPECT_TRUE(newer->resident);
    EXPECT_TRUE(shown->getTexture()->resident);

    // Far over budget, an image in use still stays.
    cache->setByteBudget(1);
    // The budget is a target, not a hard limit: the 3200 bytes of a.png stay because a sprite uses
    // them.
    EXPECT_TRUE(shown->getTexture()->resident);
    EXPECT_FALSE(newer->resident);
    EXPECT_EQ(cache->residentBytes(), 3200u);
    // Raised again, as a budget of 1 would release unused images in the rest of this test and in
    // later ones sharing the singleton.
    cache->setByteBudget(size_t(64) << 20);

    // Forgetting every texture while a sprite still holds one leaves the
    // sprite a valid (if unlisted) texture, not a dangling one.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(shown->getTexture()->width, 40);
    EXPECT_TRUE(shown->setTexture("b.png"));
    // The count starts at 1 for the new image, so the swap let go of the unlisted texture and took
    // hold of the listed one.
    EXPECT_EQ(shown->getTexture()->users, 1);

    // An unlisted texture drawn again counts as resident; once nothing
    // holds it, the next release after a scene change gives its bytes back.
    cache->removeAllTextures();
    Texture* orphan = shown->getTexture();
    cache->markResident(orphan);
    // The total is exactly the orphan's 10 * 30 * 4 = 1200 bytes, so forgetting the textures had
    // also set the count back to 0.
    EXPECT_EQ(cache->residentBytes(), orphan->byteSize());
    // Drops the last holder. The orphan pointer must not be followed after this, so only the
    // cache's total is checked.
    shown.reset();
    cache->releaseUnused();
    EXPECT_EQ(cache->residentBytes(), 0u);
}

// --- particle descriptions and finished bursts --------------------------------

TEST_F(EngineTest, ParticlePlistIsParsedOnceAndSharedUntilTheFileChanges) {
    { std::ofstream(assets_ + "/stars.plist") << kPlist; }
    auto first = ParticleSystem::create("stars.plist");
    auto second = ParticleSystem::create("stars.plist");
    // Comparing addresses shows that both systems read one parsed description, not two equal ones.
    EXPECT_EQ(&first->getConfig(), &second->getConfig());
    second->setDuration(0.5f);  // a system's own duration is not shared
    EXPECT_EQ(first->getDuration(), -1);

    std::string changed = kPlist;
    // 16 is the length of the text being replaced. The new text is two characters shorter, so the
    // file differs in size as well as in content.
    changed.replace(changed.find("<real>200</real>"), 16, "<real>3</real>");
    { std::ofstream(assets_ + "/stars.plist") << changed; }
    auto third = ParticleSystem::create("stars.plist");
    EXPECT_EQ(third->getConfig().maxParticles, 3);
    // Systems created earlier keep the description they started with; the changed file affects new
    // ones only.
    EXPECT_EQ(first->getConfig().maxParticles, 200);

    // A file that went away is missing again, and said so each time.
    std::filesystem::remove(assets_ + "/stars.plist");
    LogCapture capture;
    EXPECT_FALSE(ParticleSystem::create("stars.plist")->isLoaded());
    EXPECT_FALSE(ParticleSystem::create("stars.plist")->isLoaded());
    // Two attempts give two lines, unlike a missing image, which is reported once.
    EXPECT_EQ(capture.count("stars.plist"), 2u);
}

TEST_F(EngineTest, FinishedBurstStaysInTheTreeButGivesBackItsBuffers) {
    { std::ofstream(assets_ + "/stars.plist") << kPlist; }
    Layer* layer = runLayerScene();
    frames(1);
    auto* burst = layer->addChild(ParticleSystem::create("stars.plist"));
    auto* endless = layer->addChild(ParticleSystem::create("stars.plist"));
    // Only this system gets an end; the other keeps the file's -1 and holds on to the shared
    // texture throughout.
    burst->setDuration(0.3f);
    Texture* texture = burst->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->users, 2);
    frames(30);
    EXPECT_FALSE(burst->isActive());
    // After 0.5 seconds emission has been over since 0.3, but particles live at least 0.8 seconds,
    // so some remain and the system is not finished yet.
    EXPECT_GT(burst->getParticleCount(), 0);
    EXPECT_FALSE(burst->isFinished());  // its last particles still live
    frames(120);
    EXPECT_TRUE(burst->isFinished());
    // Auto-removal was not asked for, so the finished node stays where it is and gives up only its
    // memory.
    EXPECT_EQ(burst->getParent(), layer);
    // Capacity, not size: clearing the vector would leave its memory allocated.
    EXPECT_EQ(burst->getParticles().capacity(), 0u);
    EXPECT_EQ(burst->getTexture(), nullptr);
    // The endless system is now the only holder, which also keeps the texture in memory for the
    // restart below.
    EXPECT_EQ(texture->users, 1);
    EXPECT_FALSE(endless->isFinished());
    EXPECT_GT(endless->getParticleCount(), 0);

    // Started again, it takes its buffer and texture back.
    burst->resetSystem();
    frames(5);
    EXPECT_FALSE(burst->isFinished());
    EXPECT_GT(burst->getParticleCount(), 0);
    // The same pointer as before, so the restart picked up the shared texture instead of loading
    // another copy.
    EXPECT_EQ(burst->getTexture(), texture);
}

}  // namespace
