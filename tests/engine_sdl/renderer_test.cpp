// The renderer draws into a 384 x 512 software canvas: half the 768 x 1024
// design canvas, so one canvas pixel is two design units and a design point
// (x, y) lands on canvas pixel (x / 2, (1024 - y) / 2).
#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/button.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/glview.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/progress_timer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/offscreen.h"
#include "engine/services/log.h"
#include "tests/engine_sdl/test_images.h"

using namespace engine;

namespace {

// Colours are packed as 0xRRGGBBAA, the form the image helpers take. Pixel checks drop the alpha
// byte, so the black to compare with has six digits.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlackRgb = 0x000000;

// Shifts the alpha byte out, so kRed (0xFF0000FF) becomes 0xFF0000, the form at() returns.
uint32_t rgb(uint32_t rgba) {
    return rgba >> 8;
}

// Gives each test a reset director, a folder of plain squares, a blank canvas and an empty scene.
// A test adds nodes, calls draw() and reads colours back with at(). The members are public because
// the placement cases receive the fixture as a RendererTest& and call add() on it.
class RendererTest : public ::testing::Test {
  public:
    void SetUp() override {
        // The director is shared by the whole process, so state left by an earlier test is dropped
        // before a new view is set.
        Director::getInstance()->reset();
        // EXACT_FIT scales each axis on its own; here both come to 384 / 768 = 512 / 1024 = 0.5,
        // so squares stay square.
        auto view = std::make_unique<GLView>("test", Size{384, 512});
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(std::move(view));
        // The asset folder has to point at this test's images before a sprite asks for "red.png"
        // by its bare name.
        FileUtils::setAssetDir(images.path);
        installSdlImageLoaders();
        installSdlFontLoader();
        images.solid("red.png", 40, 40, kRed);
        images.solid("blue.png", 40, 40, kBlue);
        images.solid("green.png", 40, 40, kGreen);
        images.solid("white.png", 40, 40, kWhite);
        images.solid("bar.png", 80, 20, kRed);
        images.solid("dot.png", 8, 8, kWhite);
        canvas = std::make_unique<OffscreenCanvas>(384, 512);
        ASSERT_TRUE(canvas->ok());
        canvas->renderer().setDesignSize({768, 1024});
        scene = Scene::create();
    }
    // The scene and the canvas go before the director is reset. The texture cache outlives the
    // fixture, so it is emptied too: the next test writes files of the same names into another
    // folder.
    void TearDown() override {
        scene.reset();
        canvas.reset();
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
    }

    void draw() { canvas->draw(scene.get(), nullptr); }
    /// The colour (0xRRGGBB) at a design point.
    uint32_t at(float x, float y) const {
        // Turns the y axis over and halves both, so design (100, 100) reads pixel (50, 462).
        // Points need 0 <= x < 768 and 0 < y <= 1024, because y = 0 would give row 512, one past
        // the last.
        return rgb(canvas->pixel(static_cast<int>(x / 2), static_cast<int>((1024 - y) / 2)));
    }
    // Puts a sprite under the given parent, or straight into the scene when there is none. The
    // position is in the parent's space. A test that moves the scene into the director must add
    // its sprites first, since the member is empty afterwards.
    Sprite* add(const std::string& file, float x, float y, Node* parent = nullptr, int z = 0) {
        Node* into = parent ? parent : scene.get();
        Sprite* s = into->addChild(Sprite::create(file), z);
        s->setPosition(x, y);
        return s;
    }

    // Declared first and so destroyed last: the folder exists before SetUp writes to it and
    // outlasts the canvas and the scene.
    TestImageDir images;
    std::unique_ptr<OffscreenCanvas> canvas;
    std::unique_ptr<Scene> scene;
};

// One arrangement and the box it must fill. build gets an empty scene, and what it adds must show
// as pure red, since the probes inside the box compare with that colour alone.
struct PlacementCase {
    const char* what;
    std::function<void(RendererTest&, Scene&)> build;
    Rect box;  ///< where red must be, in design units
};

// Checks anchor, scale, rotation, nesting and mirroring by probing points around the edges of the
// expected box.
TEST_F(RendererTest, SpritesCoverExactlyTheirTransformedBox) {
    // The boxes follow from anchor and size. A 40 x 40 image centred on (100, 100) starts at 100 -
    // 20 = 80; with anchor (1, 1) at 500 it starts at 500 - 40 = 460. The 80 x 20 bar turned a
    // quarter about (200, 600) becomes 20 x 80, from (190, 560).
    const PlacementCase cases[] = {
        {"centre anchor", [](RendererTest& t, Scene&) { t.add("red.png", 100, 100); },
         Rect(80, 80, 40, 40)},
        {"bottom-left anchor",
         [](RendererTest& t, Scene&) {
             t.add("red.png", 300, 300)->setAnchorPoint({0, 0});
         },
         Rect(300, 300, 40, 40)},
        {"top-right anchor",
         [](RendererTest& t, Scene&) {
             t.add("red.png", 500, 500)->setAnchorPoint({1, 1});
         },
         Rect(460, 460, 40, 40)},
        {"scale x only", [](RendererTest& t, Scene&) { t.add("red.png", 400, 200)->setScaleX(2); },
         Rect(360, 180, 80, 40)},
        {"scale y about a corner anchor",
         [](RendererTest& t, Scene&) {
             // Scaling works about the anchor: the bottom edge stays at 800 and the top comes down
             // from 840 to 820.
             Sprite* s = t.add("red.png", 600, 800);
             s->setAnchorPoint({0, 0});
             s->setScaleY(0.5f);
         },
         Rect(600, 800, 40, 20)},
        {"rotated a quarter turn",
         [](RendererTest& t, Scene&) { t.add("bar.png", 200, 600)->setRotation(90); },
         Rect(190, 560, 20, 80)},
        {"child of a moved and scaled parent",
         [](RendererTest& t, Scene& s) {
             // The child's position and size both pass through the parent: 100 + 2 * 10 = 120, 500
             // + 2 * 10 = 520, and a side of 2 * 40 = 80.
             Node* parent = s.addChild(Node::create());
             parent->setPosition(100, 500);
             parent->setScale(2);
             t.add("red.png", 10, 10, parent)->setAnchorPoint({0, 0});
         },
         Rect(120, 520, 80, 80)},
        {"a button shows its image",
         [](RendererTest&, Scene& s) {
             s.addChild(Button::create("red.png"))->setPosition(650, 150);
         },
         Rect(630, 130, 40, 40)},
        {"mirrored by a negative scale",
         [](RendererTest& t, Scene&) { t.add("bar.png", 400, 700)->setScaleY(-1); },
         Rect(360, 690, 80, 20)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that red left by the case before cannot satisfy or spoil
        // the probes.
        scene = Scene::create();
        c.build(*this, *scene);
        draw();
        // The probes keep four design units, two canvas pixels, away from the edges. That leaves
        // room for rounding at the border but still catches a box that is shifted or sized wrongly
        // by more.
        const Rect& b = c.box;
        // Just inside each corner and the middle; just outside each side.
        for (Vec2 p :
             {Vec2{b.getMinX() + 4, b.getMinY() + 4}, Vec2{b.getMaxX() - 4, b.getMinY() + 4},
              Vec2{b.getMinX() + 4, b.getMaxY() - 4}, Vec2{b.getMaxX() - 4, b.getMaxY() - 4},
              Vec2{b.getMidX(), b.getMidY()}})
            EXPECT_EQ(at(p.x, p.y), 0xFF0000u) << "inside at " << p.x << "," << p.y;
        for (Vec2 p : {Vec2{b.getMinX() - 4, b.getMidY()}, Vec2{b.getMaxX() + 4, b.getMidY()},
                       Vec2{b.getMidX(), b.getMinY() - 4}, Vec2{b.getMidX(), b.getMaxY() + 4}})
            EXPECT_EQ(at(p.x, p.y), kBlackRgb) << "outside at " << p.x << "," << p.y;
    }
}

// A plain red square looks the same after a half turn or a mirror, so this test uses four colours
// to see which corner of the image ends up where.
TEST_F(RendererTest, ImagesKeepTheirOrientationUnderTurnsAndMirrors) {
    // Red and blue on top, green and white below. A clockwise quarter turn brings the bottom-left
    // corner to the top left (green) and the top-right corner to the bottom right (blue).
    images.quadrants("quads.png", 40, 40, kRed, kBlue, kGreen, kWhite);
    // What shows in the top-left and bottom-right quarters of the drawn box.
    const struct {
        const char* what;
        float scaleX, scaleY, rotation;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {"as it is", 1, 1, 0, 0xFF0000u, 0xFFFFFFu},
        {"mirrored left to right", -1, 1, 0, 0x0000FFu, 0x00FF00u},
        {"mirrored top to bottom", 1, -1, 0, 0x00FF00u, 0x0000FFu},
        {"half a turn", 1, 1, 180, 0xFFFFFFu, 0xFF0000u},
        {"a quarter turn clockwise", 1, 1, 90, 0x00FF00u, 0x0000FFu},
        {"mirrored, then a quarter turn", -1, 1, 90, 0xFFFFFFu, 0xFF0000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene = Scene::create();
        Sprite* s = add("quads.png", 400, 400);
        // The mirror acts on the image before the turn. In the last case that gives white at the
        // top left and red at the bottom right; turning first and mirroring afterwards would give
        // red and white instead.
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        draw();
        // Design y grows upwards, so (390, 410) is above and to the left of the centre (400, 400).
        // Ten units is the middle of a quarter that is 20 wide.
        EXPECT_EQ(at(390, 410), c.topLeft);
        EXPECT_EQ(at(410, 390), c.bottomRight);
    }
}

TEST_F(RendererTest, SkewedTransformIsDrawnAsItsParallelogram) {
    // A rotated child of a parent stretched in x: no rectangle can show it.
    Node* parent = scene->addChild(Node::create());
    // The stretch applies after the child's rotation, which turns the square into a diamond three
    // times as wide as it is high.
    parent->setPosition(384, 512);
    parent->setScale(3, 1);
    Sprite* s = add("red.png", 0, 0, parent);
    s->setRotation(45);
    draw();
    EXPECT_EQ(at(384, 512), 0xFF0000u);
    // The diamond's tips reach about ±85 in x and ±28 in y; the corners of
    // its axis-aligned box stay black.
    EXPECT_EQ(at(384 + 70, 512), 0xFF0000u);
    // A point lies in the diamond when |dx| / 85 + |dy| / 28 is at most 1. Here 80 / 85 + 24 / 28
    // is about 1.8, outside, although the point is within the bounding box; the red probe above
    // gives 70 / 85, about 0.8.
    EXPECT_EQ(at(384 + 80, 512 + 24), kBlackRgb);
    EXPECT_EQ(at(384 - 80, 512 - 24), kBlackRgb);
}

// Sprites that meet edge to edge (puzzle pieces on the board) leave no
// pixel between them at any scale: a box rounded to whole pixels on its own
// would open a gap wherever the rounding of neighbours differs.
TEST_F(RendererTest, SpritesThatMeetLeaveNoGapWhenScaled) {
    // Both scales put tile borders at fractions of a pixel: 40 units at 1.13 are 45.2 units, or
    // 22.6 canvas pixels, so neighbouring borders round differently along the row.
    for (Vec2 scale : {Vec2{1.13f, 0.951f}, Vec2{0.911f, 1.37f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale.x << " x " << scale.y);
        scene = Scene::create();
        Node* board = scene->addChild(Node::create());
        board->setScaleX(scale.x);
        board->setScaleY(scale.y);
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 6; ++j) {
                // The tiles are 40 units wide and 40 apart, so they touch without overlapping. The
                // odd offsets keep the first border off a whole pixel as well.
                Sprite* s = add("red.png", 40.3f + 40 * i, 100.7f + 40 * j, board);
                s->setAnchorPoint({0, 0});
            }
        }
        draw();
        int gaps = 0;
        // Outline of the whole block in design units, 12 * 40 = 480 by 6 * 40 = 240 before
        // scaling. The sprites are anchored at their bottom-left corners, so the block starts
        // exactly at the first position.
        const float x0 = 40.3f * scale.x, x1 = (40.3f + 480) * scale.x;
        const float y0 = 100.7f * scale.y, y1 = (100.7f + 240) * scale.y;
        // Leaves out two pixels along the outer border, where partial coverage is no gap between
        // tiles. At scale 1.13 the columns run from 24 to 290. The rows start from y1 because the
        // canvas counts downwards.
        for (int px = static_cast<int>(x0 / 2) + 2; px < static_cast<int>(x1 / 2) - 2; ++px) {
            for (int py = static_cast<int>((1024 - y1) / 2) + 2;
                 py < static_cast<int>((1024 - y0) / 2) - 2; ++py)
                gaps += rgb(canvas->pixel(px, py)) != 0xFF0000u;
        }
        EXPECT_EQ(gaps, 0);
    }
}

TEST_F(RendererTest, ASkewedQuadFarLargerThanItsTextureKeepsEveryTexelInPlace) {
    // Large enough on the output that the software renderer's integer
    // texture interpolation would overflow if it were drawn as two triangles.
    images.quadrants("quads.png", 200, 200, kRed, kGreen, kBlue, kWhite);
    Node* parent = scene->addChild(Node::create());
    parent->setPosition(384, 512);
    parent->setScale(3, 1);
    Sprite* s = add("quads.png", 0, 0, parent);
    s->setRotation(45);
    // The sides become 200 * 30 = 6000 units, and the parent triples the width again. The canvas
    // lies wholly inside the diamond, so every probe must hit the image.
    s->setScale(30);
    draw();
    int checked = 0;
    for (float y = 4; y < 1024; y += 24) {
        for (float x = 4; x < 768; x += 24) {
            // Maps the probe back through both transforms into the image's own space, where 0 to
            // 200 counts texels from the bottom-left corner. The pixel read for (4, 4) has its
            // centre at (5, 3), which is only about 1/30 texel away, well within the half-texel
            // margin.
            const Vec2 local = s->convertToNodeSpace({x, y});
            // Clear of the quadrant edges by half a texel.
            if (std::fabs(local.x - 100) < 0.5f || std::fabs(local.y - 100) < 0.5f) continue;
            const uint32_t want =
                local.x < 100 ? (local.y > 100 ? kRed : kBlue) : (local.y > 100 ? kGreen : kWhite);
            // ASSERT stops at the first wrong texel, as one misplaced triangle could otherwise
            // report hundreds of points.
            ASSERT_EQ(at(x, y), rgb(want)) << x << "," << y;
            ++checked;
        }
    }
    // The grid has 32 * 43 = 1376 points. This makes sure that the skip near the quadrant edges
    // has not swallowed the test.
    EXPECT_GT(checked, 1000);
}

TEST_F(RendererTest, ImagesMeasuredWithoutPixelsAreDecodedWhenFirstDrawn) {
    // What a headless run does: the cache only reads sizes until a
    // screenshot draws.
    TextureCache::getInstance()->removeAllTextures();
    // Must come before the sprite is created, since the texture is looked up then. SetUp installs
    // the image loaders again for the next test.
    TextureCache::getInstance()->setLoader(nullptr);
    Sprite* s = add("red.png", 100, 100);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->pixels.empty());
    draw();
    EXPECT_EQ(at(100, 100), 0xFF0000u);
}

// Covers what changes or suppresses a sprite's colour. White images are used because a tint or an
// opacity then shows directly in the pixel.
TEST_F(RendererTest, OpacityColourAndVisibility) {
    Sprite* half = add("white.png", 100, 100);
    half->setOpacity(128);
    Sprite* tinted = add("white.png", 200, 100);
    tinted->setColor({255, 0, 0});
    add("white.png", 300, 100)->setOpacity(0);
    add("white.png", 400, 100)->setVisible(false);
    // The child itself stays visible; being under a hidden parent must be enough to keep it off
    // the canvas.
    Node* hiddenParent = scene->addChild(Node::create());
    hiddenParent->setVisible(false);
    add("white.png", 500, 100, hiddenParent);
    draw();
    uint32_t grey = at(100, 100);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128 in each channel. The tolerance
    // of 2 allows for the rounding of the blend.
    for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((grey >> shift) & 255), 128, 2);
    EXPECT_EQ(at(200, 100), 0xFF0000u);
    EXPECT_EQ(at(300, 100), kBlackRgb);
    EXPECT_EQ(at(400, 100), kBlackRgb);
    EXPECT_EQ(at(500, 100), kBlackRgb);
}

TEST_F(RendererTest, DrawingOrderFollowsLocalThenGlobalZ) {
    // Each pair overlaps at its x; the expected colour is the one on top.
    add("red.png", 100, 300);
    add("blue.png", 110, 300);  // same z: the later one is on top
    add("red.png", 200, 300, nullptr, 1);
    add("blue.png", 210, 300, nullptr, 0);  // higher local z wins over arrival
    // The child's position counts from the parent's bottom-left corner at (280, 280), so (30, 20)
    // puts its centre at (310, 300). The two overlap from x 290 to 320, and the probe at 305 is in
    // both.
    Sprite* parent = add("red.png", 300, 300);
    add("blue.png", 30, 20, parent, -1);  // negative z: under its parent
    Node* popup = scene->addChild(Node::create());
    // The node above it has no z of its own, so only the global z can lift this sprite over the
    // blue one added afterwards.
    Sprite* raised = add("red.png", 400, 300, popup);
    raised->setGlobalZOrder(10);
    add("blue.png", 410, 300);  // added later, but global z 0
    draw();
    EXPECT_EQ(at(105, 300), 0x0000FFu);
    EXPECT_EQ(at(205, 300), 0xFF0000u);
    EXPECT_EQ(at(305, 300), 0xFF0000u);
    EXPECT_EQ(at(405, 300), 0xFF0000u);
}

// Scans the whole canvas rather than single points, because the shapes of the glyphs depend on the
// font.
TEST_F(RendererTest, LabelTextStaysInsideItsBoxInItsColour) {
    Label* label = scene->addChild(Label::create("Mosaico\nMM", "Marker Felt.ttf", 48));
    label->setPosition(384, 512);
    label->setColor({0, 255, 0});
    draw();
    Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 40);
    ASSERT_GT(box.size.height, 80);  // two lines
    int inside = 0, outside = 0, offColour = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 384; ++x) {
            uint32_t c = rgb(canvas->pixel(x, y));
            if (c == kBlackRgb) continue;
            // The centre of the canvas pixel in design units: pixel (0, 0) gives (1, 1023).
            Vec2 design{x * 2.0f + 1, 1024 - y * 2.0f - 1};
            // Two design units are one canvas pixel of slack on each side, for soft glyph edges
            // that spill over the border.
            Rect grown(box.getMinX() - 2, box.getMinY() - 2, box.size.width + 4,
                       box.size.height + 4);
            (grown.containsPoint(design) ? inside : outside)++;
            // Soft edges are darker green, so brightness is not checked; any red or blue at all
            // means the tint was not applied.
            if ((c >> 16) != 0 || (c & 255) != 0) ++offColour;
        }
    }
    // Without this a label that drew nothing would pass, since both counts below would be zero.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(offColour, 0);
}

TEST_F(RendererTest, ProgressBarShowsItsShare) {
    ProgressTimer* bar = scene->addChild(ProgressTimer::create(Sprite::create("bar.png")));
    bar->setPosition(384, 512);
    // Grows from the left end and in x only, so the bar keeps its full height at every percentage.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setScale(2);  // 160 x 40 on the design canvas, from x 304 to 464
    draw();
    // Half of the bar ends at 304 + 80 = 384. The probes at 378 and 390 stand six units to either
    // side of that cut, the others six units inside the two ends.
    EXPECT_EQ(at(310, 512), 0xFF0000u);
    EXPECT_EQ(at(378, 512), 0xFF0000u);
    EXPECT_EQ(at(390, 512), kBlackRgb);
    EXPECT_EQ(at(458, 512), kBlackRgb);
    bar->setPercentage(100);
    draw();
    EXPECT_EQ(at(458, 512), 0xFF0000u);
}

TEST_F(RendererTest, ParticlesBlendAsTheirPlistSays) {
    // Two half-transparent red squares on the same spot: additive blending
    // (destination GL_ONE) adds them up, ordinary blending does not.
    auto emitter = [](int dst) {
        // Four particles over a life of 10 seconds gives one every 2.5 seconds. Start and finish
        // colour are equal, so a particle's age does not change the sums below.
        EmitterConfig c;
        c.maxParticles = 4;
        c.life = 10;
        c.startColor = c.finishColor = Color4F{1, 0, 0, 0.5f};
        c.startSize = 40;
        c.blend = BlendFunc{770, dst};
        auto p = ParticleSystem::createWithConfig(c);
        // One particle every 2.5 s: two of them alive after these steps.
        p->update(2.6f);
        // The total is now 5.1 seconds, just past the second emission at 5.0. The extra tenth
        // keeps the count from hanging on an exact comparison of floats.
        p->update(2.5f);
        return p;
    };
    ParticleSystem* additive = scene->addChild(emitter(1));
    additive->setPosition(200, 200);
    ParticleSystem* normal = scene->addChild(emitter(771));
    normal->setPosition(500, 200);
    ASSERT_EQ(additive->getParticleCount(), 2);
    draw();
    // Each layer adds about 127 of red. Additive: 127 + 127 = 254. Ordinary blending first halves
    // what is there: 127 + 127 / 2 is about 191.
    EXPECT_NEAR(static_cast<int>(at(200, 200) >> 16), 254, 3);
    EXPECT_NEAR(static_cast<int>(at(500, 200) >> 16), 191, 3);
    // The squares reach 20 units from their centre, so a point 40 units above must stay black.
    EXPECT_EQ(at(200, 240), kBlackRgb);
}

// Steps one transition through its start, middle and end, and looks at the two corners that change
// first and last.
TEST_F(RendererTest, TiledFadeUncoversTheNewSceneFromBottomLeft) {
    auto fullScreen = [](const char* file) {
        auto s = Scene::create();
        Sprite* cover = s->addChild(Sprite::create(file));
        cover->setAnchorPoint({0, 0});
        // The image is 40 units wide, so the factors 19.2 and 25.6 stretch it over the whole 768 x
        // 1024 canvas.
        cover->setScale(768 / 40.0f, 1024 / 40.0f);
        return s;
    };
    // The transition holds a bare pointer to this scene, so the scene has to live until the last
    // draw that uses the transition.
    auto outgoing = fullScreen("red.png");
    scene = fullScreen("blue.png");
    TransitionState transition;
    transition.outgoing = outgoing.get();
    // A fade of one second makes elapsed equal to the finished share: at 0.5 the bottom left is
    // already blue while the top right is still red.
    transition.fade.seconds = 1;
    const struct {
        float elapsed;
        uint32_t bottomLeft, topRight;
    } steps[] = {
        {0, 0xFF0000u, 0xFF0000u}, {0.5f, 0x0000FFu, 0xFF0000u}, {1, 0x0000FFu, 0x0000FFu}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.elapsed);
        transition.elapsed = step.elapsed;
        canvas->draw(scene.get(), &transition);
        EXPECT_EQ(at(10, 10), step.bottomLeft);
        EXPECT_EQ(at(758, 1014), step.topRight);
    }
    // Once the transition is over the kept picture is dropped.
    draw();
    EXPECT_EQ(at(758, 1014), 0x0000FFu);
}

TEST_F(RendererTest, ScreenshotOfTheRunningSceneWithOverlay) {
    add("red.png", 100, 100);
    // The director takes the scene over, so this test cannot use draw() from here on; the
    // screenshot draws the director's running scene.
    Director::getInstance()->runWithScene(std::move(scene));
    // The overlay works in output pixels counted from the top left, not in design units. For 384 x
    // 512 the banner is 384 wide and 512 / 10 = 51 high, so it covers row 20.
    SceneRenderer::setOverlaySource([](SDL_Point out) {
        OverlayBox top;
        top.rect = {0, 0, out.x, out.y / 10};
        top.fill = {0, 255, 0, 255};
        top.caption = "Ad";
        return std::vector<OverlayBox>{top};
    });
    std::string file = images.path + "/shot.png";
    bool saved = saveDirectorScreenshot(file);
    // Cleared before the first ASSERT, which may leave the test early: the source is static and
    // would otherwise show up in the tests that follow.
    SceneRenderer::setOverlaySource(nullptr);
    ASSERT_TRUE(saved);
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr);
    // Fixes the byte order to R, G, B, A whatever format the PNG was loaded in, which the pixel
    // lambda below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    EXPECT_EQ(rgba->w, 384);
    EXPECT_EQ(rgba->h, 512);
    auto pixel = [rgba](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(pixel(50, 462), 0xFF0000u);  // the sprite at design (100, 100)
    EXPECT_EQ(pixel(2, 20), 0x00FF00u);    // the banner box over the top
    EXPECT_EQ(pixel(200, 300), kBlackRgb);
    SDL_FreeSurface(rgba);
}

// The folder does not exist, so the file cannot be opened; the failure must come back as false.
TEST_F(RendererTest, UnwritableScreenshotFailsWithoutCrash) {
    Director::getInstance()->runWithScene(std::move(scene));
    EXPECT_FALSE(saveDirectorScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RendererTest, FrameIsDrawnAgainOnlyWhenSomethingDrawnChanged) {
    Sprite* sprite = add("red.png", 100, 100);
    Label* label = scene->addChild(Label::create("7", "Marker Felt.ttf", 30));
    label->setPosition(400, 400);
    EmitterConfig config;
    config.maxParticles = 4;
    config.life = 10;
    config.startSize = 10;
    config.speed = 50;
    ParticleSystem* particles = scene->addChild(ParticleSystem::createWithConfig(config));
    // One particle is due every 2.5 seconds, so one is alive now. The "particles moved" case needs
    // it, as an empty emitter would have nothing to redraw.
    particles->update(2.6f);
    SceneRenderer& renderer = canvas->renderer();
    // Returns whether the frame was really drawn: true for a new picture, false when the last one
    // still holds.
    auto frame = [&] { return renderer.drawFrame(scene.get(), nullptr, true); };
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    // The cases build on each other and must keep their order: "shown" undoes "hidden", "node
    // removed" takes away the green sprite just added, and "overlay gone" clears the source set
    // before it.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { sprite->setPosition(140, 100); }},
        {"parent moved", [&] { scene->setPosition(2, 0); }},
        {"faded", [&] { sprite->setOpacity(100); }},
        {"tinted",
         [&] {
             sprite->setColor({10, 20, 30});
         }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"new image", [&] { sprite->setTexture("blue.png"); }},
        {"new text", [&] { label->setString("8"); }},
        {"node added", [&] { add("green.png", 300, 300); }},
        {"node removed", [&] { scene->removeChild(scene->getChildren().back()); }},
        {"particles moved", [&] { particles->update(0.1f); }},
        {"overlay shown",
         [&] {
             SceneRenderer::setOverlaySource([](SDL_Point out) {
                 OverlayBox box;
                 box.rect = {0, 0, out.x, 20};
                 return std::vector<OverlayBox>{box};
             });
         }},
        {"overlay gone", [&] { SceneRenderer::setOverlaySource(nullptr); }},
        {"contents lost", [&] { renderer.invalidate(); }},
    };
    // Each change must cause exactly one new frame. The second call catches a change that keeps
    // the picture marked as outdated.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(frame());
        EXPECT_FALSE(frame());
    }
    // What was drawn last is the changed frame: the sprite where it went.
    EXPECT_NE(at(142, 100), kBlackRgb);
    // The sprite was moved to 140 and the scene by 2, so it now covers x 122 to 162 and its old
    // place at 90 is empty. The tint and opacity leave it very dark, which is why the check above
    // asks only for something other than black.
    EXPECT_EQ(at(90, 100), kBlackRgb);
    // Setting the same value again is no change: what counts is what would be drawn, not that a
    // setter was called.
    sprite->setPosition(sprite->getPosition());
    EXPECT_FALSE(frame());
    // A transition draws every frame, and the frame after it too.
    auto outgoing = Scene::create();
    TransitionState transition;
    transition.outgoing = outgoing.get();
    EXPECT_TRUE(renderer.drawFrame(scene.get(), &transition, true));
    EXPECT_TRUE(renderer.drawFrame(scene.get(), &transition, true));
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

// Writes a file that reads as a PNG of the given size but does not decode.
void brokenPng(const TestImageDir& images, const std::string& name, int w, int h) {
    images.solid(name, w, h, kRed);
    std::string path = images.path + "/" + name;
    // A PNG begins with an 8-byte signature and a 25-byte header chunk that holds the size.
    // Cutting at 40 bytes keeps those 33 and loses the image data.
    truncate(path.c_str(), 40);
}

TEST_F(RendererTest, NewImagesAreDecodedTogetherAndFailuresLoggedInDrawingOrder) {
    // Sizes only at load, as a run does; pixels when first drawn.
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->setLoader(nullptr);
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<Sprite*> sprites;
    // Twelve tiles 60 units apart have their centres at x 40 to 700, so all fit on the canvas
    // without touching. The colours repeat every four, so pixels handed to the wrong tile would
    // show.
    for (int i = 0; i < 12; ++i) {
        std::string name = "tile" + std::to_string(i) + ".png";
        images.solid(name, 40, 40, colours[i % 4]);
        sprites.push_back(add(name, 40 + 60 * i, 500));
    }
    brokenPng(images, "a_drawn_second.png", 40, 40);
    brokenPng(images, "b_drawn_first.png", 40, 40);
    // Added first and first by name, but drawn last because of its higher z. The log can match the
    // expected order only if it follows the drawing.
    add("a_drawn_second.png", 100, 800, nullptr, 5);
    add("b_drawn_first.png", 200, 800, nullptr, 1);
    // Starts after the sprites are added, so it holds just what drawing logs.
    LogCapture capture;
    draw();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(40 + 60 * i, 500), rgb(colours[i % 4]));
        EXPECT_TRUE(sprites[i]->getTexture()->pixels.empty());  // not kept once uploaded
        EXPECT_TRUE(sprites[i]->getTexture()->resident);
    }
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_NE(capture.lines()[0].find("b_drawn_first.png"), std::string::npos);
    EXPECT_NE(capture.lines()[1].find("a_drawn_second.png"), std::string::npos);
    draw();  // a failure is not tried (nor logged) again every frame
    EXPECT_EQ(capture.lines().size(), 2u);
}

// Walks a texture through drawn, released and drawn again. Its size has to survive the release,
// since layout needs it without the pixels.
TEST_F(RendererTest, ReleasedImageIsDecodedAgainWhenDrawnAgain) {
    Sprite* sprite = add("red.png", 100, 100);
    draw();
    Texture* texture = sprite->getTexture();
    EXPECT_TRUE(texture->resident);
    TextureCache::getInstance()->release(texture);
    EXPECT_FALSE(texture->resident);
    EXPECT_EQ(texture->width, 40);
    // The hidden frame clears the red from the canvas, so the red seen at the end must come from
    // the image drawn anew.
    sprite->setVisible(false);
    draw();
    EXPECT_EQ(at(100, 100), kBlackRgb);
    sprite->setVisible(true);
    draw();
    EXPECT_EQ(at(100, 100), 0xFF0000u);
    EXPECT_TRUE(texture->resident);
}

TEST_F(RendererTest, ScreenshotsShareOneCanvasAndShowTheFrameOfTheirMoment) {
    Sprite* sprite = add("red.png", 100, 100);
    Director::getInstance()->runWithScene(std::move(scene));
    auto colourAt = [](const std::string& file, int x, int y) {
        SDL_Surface* shot = IMG_Load(file.c_str());
        // A value with its top byte set equals no 24-bit colour, so an unreadable file fails the
        // checks for red and for black alike.
        if (!shot) return 0xFFFFFFFFu;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(shot);
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        SDL_FreeSurface(rgba);
        return c;
    };
    ASSERT_TRUE(saveDirectorScreenshot(images.path + "/one.png"));
    // The sprite now belongs to the director's scene, and moving it there must show in the second
    // picture alone.
    sprite->setPosition(300, 100);
    ASSERT_TRUE(saveDirectorScreenshot(images.path + "/two.png"));
    // The first file is read after the second was written, so drawing again on a shared canvas
    // must not reach back into it. Pixel (50, 462) is design (100, 100), and (150, 462) is design
    // (300, 100).
    EXPECT_EQ(colourAt(images.path + "/one.png", 50, 462), 0xFF0000u);
    EXPECT_EQ(colourAt(images.path + "/two.png", 50, 462), kBlackRgb);
    EXPECT_EQ(colourAt(images.path + "/two.png", 150, 462), 0xFF0000u);
}

// Needs no scene or director, so it stands outside the fixture and brings its own folder.
TEST(PngWriter, WritesPixelsThatReadBackExactly) {
    TestImageDir images;
    // Odd sizes that differ, so swapped sides or a wrong row length cannot go unnoticed.
    const int w = 37, h = 23;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // The slow i / 97 part keeps rows from repeating. Alpha varies as well, so colours scaled by
    // alpha would be found; byte 100 is 700 + 1 = 701, stored as 189.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 97);
    std::string file = images.path + "/pattern.png";
    ASSERT_TRUE(writePngFile(file, rgba.data(), w, h));
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    SDL_Surface* back = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    ASSERT_EQ(back->w, w);
    ASSERT_EQ(back->h, h);
    for (int y = 0; y < h; ++y) {
        // SDL may pad its rows, so the surface steps by pitch while the source rows lie w * 4 =
        // 148 bytes apart.
        const auto* row = static_cast<const uint8_t*>(back->pixels) + y * back->pitch;
        ASSERT_TRUE(std::equal(row, row + w * 4, rgba.begin() + y * w * 4)) << "row " << y;
    }
    SDL_FreeSurface(back);
    EXPECT_FALSE(writePngFile("/nonexistent-folder/x.png", rgba.data(), w, h));
}

}  // namespace
