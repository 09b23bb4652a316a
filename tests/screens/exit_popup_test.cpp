// The leave-the-puzzle popup over the level-completed screen: opening by key
// and by the menu button, yes, no, a second key while open, a new popup
// after no.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "screen_fixture.h"
#include "screens/level_completed.h"

namespace {

// Starts each test on a level-completed screen built directly, without playing a puzzle first. The
// tests then read the popup's effects from the trace, the pause state of the director and
// open_check.
class ExitPopup : public ScreenTest {
  protected:
    void SetUp() override {
        // The base SetUp comes first: it creates the harness and resets the globals, which would
        // wipe the values set below.
        ScreenTest::SetUp();
        ASSERT_TRUE(h->launch());
        // Category, level, stars and coins are set before createScene(), because the screen works
        // out its reward and next level while it is being built.
        selectCategory(kCartoon);
        CartoonNumber = 2;
        starManage = 3;
        RuntimeAddCoinValue = 500;
        enter(LEvelCompletedscr::createScene());
        ASSERT_EQ(h->sceneName(), "LEvelCompletedscr");
        h->wait(0.3);
        // Drops what the screen itself has played, stored and called so far, so the exact lists in
        // the tests hold only what the popup causes.
        h->clearTrace();
    }
    // Collects the operation names in order. Comparing the whole list then also catches an
    // operation that was issued twice or out of turn.
    std::vector<std::string> ops(const char* ev) const {
        std::vector<std::string> out;
        for (const engine::Json& e : h->events(ev)) out.push_back(e["op"].asString());
        return out;
    }
    bool paused() const { return engine::Director::getInstance()->isPaused(); }
};

TEST_F(ExitPopup, KeyOpensItOnceAndNoResumesEverythingAndParksItsNodes) {
    h->key();
    ASSERT_EQ(h->findAll("exitPopup").size(), 1u);
    // The key opens the popup at order 500 and the menu button at 5000, so the value tells which
    // of the two paths was taken.
    EXPECT_EQ(h->findNode("exitPopup")->getLocalZOrder(), 500);
    EXPECT_EQ(open_check, 1);
    EXPECT_TRUE(paused());
    EXPECT_EQ(ops("effects"), std::vector<std::string>{"pause_all"});
    EXPECT_EQ(ops("music"), std::vector<std::string>{"pause"});
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideBanner", "showRectangleBanner"}));
    EXPECT_EQ(storeWrites("CoinScore").size(), 1u);

    // The screen beneath stands still while the popup is up.
    const float breathing = node("starSprites[1]")->getScale();
    // The stars grow and shrink without end on this screen, so an exactly equal scale after a full
    // second shows that the pause reached their actions.
    h->wait(1.0);
    EXPECT_EQ(node("starSprites[1]")->getScale(), breathing);

    // A second key does nothing at all.
    h->clearTrace();
    h->key();
    EXPECT_EQ(h->findAll("exitPopup").size(), 1u);
    // An empty trace is stronger than counting popups: it also rules out a second pause, click,
    // banner call or store write.
    EXPECT_TRUE(h->traceLines().empty());

    h->tap(node("exitPopup/noButton"));
    EXPECT_EQ(open_check, 0);
    EXPECT_FALSE(paused());
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(ops("effects"), std::vector<std::string>{"resume_all"});
    EXPECT_EQ(ops("music"), std::vector<std::string>{"resume"});
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop"}));
    // The popup node is not removed on no. Its parts are moved far off the screen instead, which
    // keeps the old shield and buttons out of reach of later touches.
    for (const char* name : {"shieldButton", "yesButton", "noButton", "moreButton", "exitPanel"}) {
        EXPECT_EQ(node(std::string("exitPopup/") + name)->getPosition(),
                  (engine::Vec2{10000, 10000}))
            << name;
    }
    EXPECT_EQ(h->sceneName(), "LEvelCompletedscr");

    // The old popup stays parked; a key opens a fresh one.
    h->key();
    EXPECT_EQ(h->findAll("exitPopup").size(), 2u);
    EXPECT_EQ(open_check, 1);
}

TEST_F(ExitPopup, YesLeavesForCategoriesWithTheMusicFromItsStart) {
    h->tap(node("menuButton"));
    ASSERT_EQ(h->findAll("exitPopup").size(), 1u);
    EXPECT_EQ(h->findNode("exitPopup")->getLocalZOrder(), 5000);
    EXPECT_TRUE(paused());
    // The menu button leaves the effects alone.
    EXPECT_TRUE(ops("effects").empty());

    h->clearTrace();
    // The more button leaves the popup as it is: open_check stays 1 and the rectangle banner
    // remains up.
    h->tap(node("exitPopup/moreButton"));
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"moreApps"});
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(open_check, 1);
    EXPECT_TRUE(simulatedAdState().rectangleBannerShown);

    h->clearTrace();
    h->tap(node("exitPopup/yesButton"));
    EXPECT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(open_check, 0);
    EXPECT_FALSE(paused());
    // Yes plays no click of its own, unlike no and the more button.
    EXPECT_FALSE(played("category_selection_1.mp3"));
    EXPECT_EQ(ops("effects").front(), "stop_all");
    const std::vector<std::string> music = ops("music");
    // Guards the iterator range below. Only the first three entries are compared, since the screen
    // that opens next may add music events of its own.
    ASSERT_GE(music.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(music.begin(), music.begin() + 3),
              (std::vector<std::string>{"stop", "play", "resume"}));
    // Entry 1 is the play operation from the list above; the track must be restarted as a loop.
    EXPECT_EQ(h->events("music")[1]["name"].asString(), "backgroundfinal.mp3");
    EXPECT_TRUE(h->events("music")[1]["loop"].asBool());
    const std::vector<std::string> calls = javaCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop"}));
    EXPECT_TRUE(simulatedAdState().topBannerShown);
    EXPECT_FALSE(simulatedAdState().rectangleBannerShown);
}

TEST_F(ExitPopup, ButtonsActOnTouchDownAndTheReleaseChangesNothing) {
    using engine::headless::Harness;
    h->key();
    // The position is taken before the touch, because the touch-down itself parks the button far
    // away and its centre would no longer be where the finger is.
    const engine::Vec2 no = Harness::centreOf(node("exitPopup/noButton"));
    h->clearTrace();
    h->down(no.x, no.y);
    EXPECT_EQ(open_check, 0);
    EXPECT_FALSE(paused());
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    // Dragged off the button and released elsewhere: nothing more happens.
    h->move(no.x - 300, no.y + 400);
    h->up(no.x - 300, no.y + 400);
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_EQ(ops("music"), std::vector<std::string>{"resume"});
    EXPECT_EQ(h->sceneName(), "LEvelCompletedscr");

    // The fresh popup's yes leaves on the touch-down too.
    h->key();
    const std::vector<engine::Node*> popups = h->findAll("exitPopup");
    ASSERT_EQ(popups.size(), 2u);
    // Two popups with the same name exist now. The last one found is the fresh one, while the
    // first still has its yes button parked off the screen.
    const engine::Vec2 yes = Harness::centreOf(popups.back()->getChildByName("yesButton"));
    h->down(yes.x, yes.y);
    EXPECT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(open_check, 0);
}

TEST_F(ExitPopup, TheShieldTakesEveryOtherTouch) {
    h->key();
    h->clearTrace();
    // The touch is aimed at the centre of a button that works when no popup is up, so the
    // unchanged scene and the silence show that it was swallowed above.
    h->tap(node("nextButton"));  // under the shield
    EXPECT_EQ(h->sceneName(), "LEvelCompletedscr");
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(open_check, 1);
}

}  // namespace
