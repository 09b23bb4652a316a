// The puzzle scene's play: the touch-down dispatch, the deal into the tray,
// pick, drag and the drop test, the moves and stars, and the win. See
// puzzle_scene.h for the outline of a level.
//
// Timing rules kept on purpose (several tests pin them):
// - every delayed step is an action on the scene layer or one of its nodes,
//   or a one-shot schedule of a member, so the leave-the-puzzle popup's pause
//   of the director freezes all of them, and a replaced scene runs none;
// - touchState 5 covers a drop until its own delayed reset (0.8 s after a
//   wrong drop, 0.8 s after the end_manage that follows a correct drop).
#include <memory>
#include <utility>

#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/random.h"
#include "puzzle/puzzle_scene.h"
#include "puzzle/puzzle_scene_detail.h"

using namespace puzzle_detail;

namespace {

// clang-format off
constexpr const char* kPraiseSounds[7] = {
    "amezing.mp3", "wonderful.mp3", "great.mp3", "wow.mp3",
    "fantastic.mp3", "welldone.mp3", "perfect.mp3",
};
// clang-format on

}  // namespace

// --- touch-down, key release ----------------------------------------------------

bool PuzzleScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touchPoint(this, touch);
    // While a popup is requested, opening or closing, popupClosed() and popupShown() are both
    // false, so a touch then reaches neither the board nor the popup.
    if (popupClosed()) {
        menuButtonTest(p);
        previewOpenTest(p);
        previewCloseTest(p);
        bool pickToo = true;
        if (hintButton->getOpacity() == opacityMark::available) {
            if (touchState != kIdle) {
                pickToo = false;
            } else if (hits(hintButton, p)) {
                // runHint() returns false when it starts no flight, for want of coins or of a
                // dealt piece, and the same touch is then offered to pick().
                pickToo = !runHint(p);
            }
        }
        if (pickToo) pick(p);
    }
    if (popupShown()) popupBranch(p);
    return true;
}

// Does not look at touchState, so the leave popup can open in the middle of a drop; the director's
// pause holds that drop's delayed steps. Local z 5000 puts it above popupLayer, which sits at
// 1000.
void PuzzleScene::menuButtonTest(Vec2 p) {
    if (!hits(menuButton, p) || menuButton->getOpacity() != opacityMark::available) return;
    clickSound();
    engine::Director::getInstance()->pause();
    engine::AudioEngine::get()->pauseBackgroundMusic();
    openLeavePopup(5000);
}

void PuzzleScene::openLeavePopup(int localZ) {
    std::unique_ptr<engine::Layer> popup = flow::makeLeavePopup();
    if (popup) addChild(std::move(popup), localZ);
}

void PuzzleScene::onKeyReleased(engine::KeyCode, engine::Event*) {
    if (open_check != 0) return;
    // Effects already playing are paused first, so the click started below is not among them.
    engine::AudioEngine::get()->pauseAllEffects();
    engine::Director::getInstance()->pause();
    engine::AudioEngine::get()->pauseBackgroundMusic();
    clickSound();
    openLeavePopup(500);
}

// --- deal and tray --------------------------------------------------------------

void PuzzleScene::FisrtThreeCome(float) {
    for (int i = 0; i < pieceCount; ++i) {
        engine::Sprite* piece = trayPiece[dealOrder[i]];
        // A piece that is already tagged is passed over without using up a slot.
        if (piece->getTag() == dealtTag) continue;
        const int slot = slotCursor++;
        if (slot > 2) break;
        piece->runAction(MoveTo::create(1, traySlots[slot + 1]));
        trayHome[dealOrder[i]] = traySlots[slot + 1];
        piece->setTag(dealtTag);
        // dealtCount is the index in dealOrder from which end_manage() goes on dealing. With nine
        // pieces, slotCursor at 0 and only entry 0 already tagged, entries 1, 2 and 3 take
        // traySlots[1], [2] and [3], dealtCount ends at 4, and the loop breaks on entry 4.
        dealtCount = i + 1;
    }
    if (handlesCount(style_, pieceCount)) {
        // The piece that starts in place is not counted: nine pieces leave eight to place.
        piecesToPlace = pieceCount - 1;
        movesLeft = startingMoves(style_, pieceCount);
        movesLabel->setString(counterText(movesLeft));
    }
}

// Finishes one placement, called by the schedule in correctDrop() or at the end of a hint's
// flight, and deals the next piece into the slot just emptied (pickOrigin). Coins are stored after
// 0.1 s, touches on the pieces work again after 0.8 s, and the win is tested after 1 s.
void PuzzleScene::end_manage(float) {
    ++placedCount;
    delayedCall(this, 0.8f, [this] { touchState = kIdle; });
    scheduleOnce(&PuzzleScene::final_winner, 1.0f);
    scheduleOnce(&PuzzleScene::UpdateCoin, 0.1f);

    // Once dealOrder is used up, k is no longer below pieceCount and the emptied slot stays empty.
    const int k = dealtCount++;
    if (k < pieceCount) {
        delayedCall(this, 0.6f, [] { playEffect("general_tools_back_to_place.mp3"); });
        const int next = dealOrder[k];
        engine::Sprite* piece = trayPiece[next];
        const Vec2 place = pickOrigin;
        piece->runAction(MoveTo::create(0.8f, place));
        // runHint() reads trayHome for a piece that is still flying, so the end of the flight is
        // recorded as it starts.
        trayHome[next] = place;
        const int burstZ = piece->getLocalZOrder() + 1;
        delayedCall(this, 0.8f, [this, place, burstZ] {
            keepParticle(this, sparkParticle, "sparkParticle", arrivalBurst(place), burstZ);
        });
        piece->setTag(dealtTag);
    }

    // hintPiece is nonzero only when a hint placed the piece; a dragged piece had its sound and
    // burst in correctDrop(). It is cleared below so that the next dragged piece does not repeat
    // this block.
    if (hintPiece >= 1) {
        hintButton->stopAllActions();
        hintButton->runAction(ScaleTo::create(1, designScale()));
        hintButton->setOpacity(opacityMark::available);
        playEffect("magic_jump_pum.mp3");
        auto burst = engine::ParticleSystem::create(drawIsOdd() ? "shell_particle.plist"
                                                                : "cleanParticles.plist");
        engine::Sprite* placed = boardPiece[hintPiece];
        burst->setPosition(placed->getPosition());
        keepParticle(this, effectParticle, "effectParticle", std::move(burst),
                     placed->getLocalZOrder() + 1);
        hintPiece = 0;
    }
}

void PuzzleScene::UpdateCoin(float) {
    storeCoinScore();
}

// --- drag and drop --------------------------------------------------------------

void PuzzleScene::pick(Vec2 p) {
    if (touchState != kIdle || pieceCount < 1) return;
    int k = 0;
    for (int i = 1; i <= pieceCount; ++i) {
        if (hits(trayPiece[i], p) && trayPiece[i]->getOpacity() == opacityMark::available) {
            k = i;
            break;
        }
    }
    if (k == 0) return;
    playEffect("tools_picked.mp3");
    // With no moves left nothing is picked and touchState stays idle. State 1 makes popupClosed()
    // false, which keeps further touches off the board until the popup has been shown and closed.
    if (movesLeft < 1) {
        if (isPopupClosed(popupLayer) && movesPopupState == 0) {
            movesPopupState = 1;
            scheduleOnce(&PuzzleScene::LayerManage, 0.1f);
        }
        return;
    }
    touchState = kDragging;
    selectedPiece = k;
    pickOrigin = trayPiece[k]->getPosition();
    // touchState is idle again 0.8 s after a wrong drop, when the board piece still has its 0.1 s
    // shrink to run; left running, that shrink would take the dragged piece to scale 0.
    boardPiece[k]->stopAllActions();
    trayPiece[k]->stopAllActions();
    trayPiece[k]->setOpacity(opacityMark::busy);
    boardPiece[k]->setPosition(trayPiece[k]->getPosition());
    boardPiece[k]->setScale(designScale());
    // From here the board piece is what the player sees, while the hidden tray piece serves as the
    // probe whose box onTouchEnded() tests.
    trayPiece[k]->setVisible(false);
    raiseBoardPiece(k);
}

void PuzzleScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (touchState != kDragging) return;
    engine::Sprite* probe = trayPiece[selectedPiece];
    if (probe->getOpacity() != opacityMark::busy) return;
    engine::Sprite* piece = boardPiece[selectedPiece];
    // The off-centre anchor is for the drag only; both drop paths set it back to the centre.
    piece->setAnchorPoint({0.5f, 0.1f});
    probe->setPosition(p.x, p.y + style_.dragLift * designFactorY());
    probe->setScale(0.3f * designScale());
    piece->setPosition(p);
}

void PuzzleScene::onTouchEnded(engine::Touch*, engine::Event*) {
    if (touchState != kDragging) return;
    // Any overlap counts. Only onTouchMoved() moves and shrinks the probe, so a touch that ends
    // without a move tests it where it lay in the tray.
    const engine::Rect probe = trayPiece[selectedPiece]->getBoundingBox();
    if (probe.intersectsRect(targetMark[selectedPiece]->getBoundingBox())) {
        correctDrop();
    } else {
        wrongDrop();
    }
}

// Touches on the pieces stay blocked for about 1.8 s: end_manage() runs after 1 s and frees
// touchState 0.8 s later.
void PuzzleScene::correctDrop() {
    engine::Sprite* piece = boardPiece[selectedPiece];
    engine::Sprite* probe = trayPiece[selectedPiece];
    engine::Sprite* mark = targetMark[selectedPiece];
    touchState = kBusy;
    piece->setAnchorPoint({0.5f, 0.5f});
    delayedCall(this, 0.3f, [] { playEffect("magic_jump_pum.mp3"); });
    // The mark's position has to be read before the mark is parked further down.
    piece->setPosition(mark->getPosition());
    piece->runAction(popBounce(1.0f, BounceEasing::backInOut));
    const bool odd = drawIsOdd();
    playEffect(odd ? "sfx_p01_4.mp3" : "sound_prize_02.mp3");
    auto burst =
        engine::ParticleSystem::create(odd ? "shell_particle.plist" : "cleanParticles.plist");
    burst->setPosition(piece->getPosition());
    keepParticle(this, effectParticle, "effectParticle", std::move(burst),
                 piece->getLocalZOrder() + 1);
    mark->setPosition(parkPosition);
    probe->setPosition(parkPosition);
    // pick() and runHint() take only pieces whose opacity is `available`, so this one cannot be
    // chosen again.
    probe->setOpacity(opacityMark::placed);
    moveCharge();
    scheduleOnce(&PuzzleScene::setRandom_Sound, 0.3f);
    scheduleOnce(&PuzzleScene::end_manage, 1.0f);
}

void PuzzleScene::wrongDrop() {
    engine::Sprite* piece = boardPiece[selectedPiece];
    engine::Sprite* probe = trayPiece[selectedPiece];
    // A wrong drop costs a move only if the probe overlaps puzzleBox. The test has to come before
    // the probe is moved to the board piece's position below.
    if (probe->getBoundingBox().intersectsRect(puzzleBox->getBoundingBox())) moveCharge();
    touchState = kBusy;
    piece->stopAllActions();
    probe->stopAllActions();
    probe->setOpacity(opacityMark::available);
    probe->setPosition(piece->getPosition());
    scaleBy(probe, style_.trayScale);

    const Vec2 home = pickOrigin;
    piece->setAnchorPoint({0.5f, 0.5f});
    piece->runAction(Sequence::create(
        engine::Spawn::create(MoveTo::create(0.8f, home), engine::RotateBy::create(0.8f, 360)),
        ScaleTo::create(0.1f, 0)));
    // The hidden tray piece flies the same 0.8 s path as the board piece and is shown on arrival,
    // just as the board piece starts to shrink away.
    probe->runAction(Sequence::create(MoveTo::create(0.8f, home), engine::Show::create()));
    delayedCall(this, 0.8f, [this] { touchState = kIdle; });
    delayedCall(this, 0.4f, [] { playEffect("item_dust.mp3"); });
    const int burstZ = probe->getLocalZOrder() + 1;
    delayedCall(this, 0.8f, [this, home, burstZ] {
        keepParticle(this, sparkParticle, "sparkParticle", arrivalBurst(home), burstZ);
    });
    const char* oops = drawIsOdd() ? "oh_no.mp3" : "girl-oops-try-again.mp3";
    delayedCall(this, 0.8f, [oops] { playEffect(oops); });
}

void PuzzleScene::raiseBoardPiece(int k) {
    // Mirrors the game's loop: the last assignment stands, so piece N ends
    // one above itself only when another piece is below it.
    for (int j = 1; j <= pieceCount; ++j) {
        // With three pieces all at z 11, raising piece 1 ends at 12, from piece 3's 11; raising
        // piece 3 gives 12 at j = 2 and then 13 at j = 3, from its own new value.
        boardPiece[k]->setLocalZOrder(boardPiece[j]->getLocalZOrder() + 1);
    }
}

// --- moves and stars ------------------------------------------------------------

void PuzzleScene::moveCharge() {
    // Correct drops are charged as well as wrong ones on the board, but a hint never comes through
    // here, so it costs no move and does not affect the stars.
    if (movesLeft < 1) return;
    --movesLeft;
    movesLabel->setString(counterText(movesLeft));
    movesLabel->runAction(popBounce(0.8f, BounceEasing::backInOut));
    scheduleOnce(&PuzzleScene::MovesOver, 0.1f);
}

void PuzzleScene::MovesOver(float) {
    if (!handlesCount(style_, pieceCount)) return;
    // Bought moves raise movesLeft only, so movesUsed goes on counting across a purchase.
    ++movesUsed;
    starManage = starRating(style_, pieceCount, movesUsed);
}

// --- completion -----------------------------------------------------------------

void PuzzleScene::setRandom_Sound(float) {
    const unsigned i = engine::random().next() % 7u;
    // i is 0 ... 6 for the array, praiseIndex 1 ... 7.
    praiseIndex = static_cast<int>(i) + 1;
    playEffect(kPraiseSounds[i]);
}

void PuzzleScene::final_winner(float) {
    if (placedCount < piecesToPlace) return;

    auto sparkle = engine::ParticleSystem::create("successSparkle_fullScreen.plist");
    sparkle->setPosition(fullPicture->getPosition());
    sparkle->setDuration(-1);
    keepParticle(this, effectParticle, "effectParticle", std::move(sparkle), 0);
    effectParticle->setGlobalZOrder(5);

    // A 0.8 s reset already pending when the win starts would set touchState back to idle; this
    // call at 0.81 s comes after the latest of them and blocks the pieces again until the scene
    // changes.
    delayedCall(this, 0.81f, [this] { touchState = kBusy; });
    touchState = kBusy;
    placedCount = piecesToPlace + 1;
    previewButton->setOpacity(opacityMark::busy);
    hintButton->setOpacity(opacityMark::busy);
    playEffect("last_cheer.mp3");
    for (int i = 1; i <= pieceCount; ++i) boardPiece[i]->setVisible(false);
    // Global z 4 keeps the picture just under the sparkle, which was given 5 above.
    fullPicture->setGlobalZOrder(4);
    fullPicture->setVisible(true);
    scheduleOnce(&PuzzleScene::sceneChange, 1.0f);
}

void PuzzleScene::sceneChange(float) {
    flow::toLevelCompleted();
}
