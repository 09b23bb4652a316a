// The puzzle scene's two paid helps, both bought at touch-down: the preview
// panel with the whole picture, and the hint that flies the first dealt tray
// piece to its place.
//
// The coins of a preview, a hint or bought moves are tested at the tap and
// taken 1 s later, when the coin particle arrives, with no second test. Two
// purchases started within that second can therefore take the balance below
// zero; the balance is a signed int and the label shows it.
#include <memory>
#include <utility>
#include <vector>

#include "app/design_space.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "puzzle/puzzle_scene.h"
#include "puzzle/puzzle_scene_detail.h"

using namespace puzzle_detail;

void PuzzleScene::previewOpenTest(Vec2 p) {
    if (previewButton->getOpacity() != opacityMark::available || touchState != kIdle ||
        !hits(previewButton, p)) {
        return;
    }
    playEffect("button_touch.mp3");
    if (RuntimeAddCoinValue < kHelpPrice) {
        requestCoinsPopup();
        return;
    }
    previewCloseHit->setGlobalZOrder(2);
    const DesignPoint closeArea = authoringFrame(531, 905);
    placeAt(previewCloseHit, closeArea.x, closeArea.y);
    startCoinTrail(previewButton->getPosition());
    touchState = kBusy;
    previewButton->stopAllActions();
    previewButton->runAction(ScaleTo::create(1, 0.7f * designScale()));
    delayedCall(this, 0.3f, [] { playEffect("pop_up_open.mp3"); });
    previewButton->setOpacity(opacityMark::busy);
    previewClose->setOpacity(opacityMark::busy);
    previewPanel->runAction(engine::EaseBackOut::create(ScaleTo::create(1, designScale())));
    previewPanel->runAction(
        engine::EaseBackOut::create(MoveTo::create(0.7f, designSpace(387, 585))));
}

void PuzzleScene::previewCloseTest(Vec2 p) {
    if (!hits(previewCloseHit, p) || previewClose->getOpacity() != opacityMark::busy) return;
    touchState = kIdle;
    previewCloseHit->setPosition(parkPosition);
    previewButton->stopAllActions();
    previewButton->runAction(ScaleTo::create(1, designScale()));
    playEffect("button_touch.mp3");
    delayedCall(this, 0.4f, [] { playEffect("pop_up_open.mp3"); });
    previewButton->runAction(
        Sequence::create(DelayTime::create(1), engine::FadeTo::create(0.001f, 255)));
    previewClose->setOpacity(opacityMark::available);
    previewPanel->runAction(engine::EaseBackIn::create(ScaleTo::create(1, 0)));
    previewPanel->runAction(
        engine::EaseBackIn::create(MoveTo::create(0.7f, previewButton->getPosition())));
}

bool PuzzleScene::runHint(Vec2) {
    playEffect("button_touch.mp3");
    if (RuntimeAddCoinValue < kHelpPrice) {
        requestCoinsPopup();
        return false;
    }
    int k = 0;
    for (int i = 1; i <= pieceCount; ++i) {
        if (trayPiece[i]->getTag() == dealtTag &&
            trayPiece[i]->getOpacity() == opacityMark::available) {
            k = i;
            break;
        }
    }
    if (k == 0) return false;

    startCoinTrail(hintButton->getPosition());
    touchState = kBusy;
    hintButton->setOpacity(opacityMark::busy);
    hintButton->stopAllActions();
    hintButton->runAction(ScaleTo::create(1, 0.7f * designScale()));
    delayedCall(this, 0.6f, [] { playEffect("change_background_button.mp3"); });
    hintPiece = k;
    engine::Sprite* piece = trayPiece[k];
    // A wrong drop's return leaves its board piece shrinking for 0.1 s after
    // the tray piece is back and can be hinted; left running, that shrink
    // would fly the hinted piece at scale 0.
    boardPiece[k]->stopAllActions();
    // A piece still flying into the tray is given the slot it is flying to:
    // the point it has reached may lie below the screen, and the next piece
    // would be dealt there.
    pickOrigin = piece->getNumberOfRunningActions() > 0 ? trayHome[k] : piece->getPosition();
    boardPiece[k]->setScale(designScale());
    boardPiece[k]->setPosition(piece->getPosition());
    raiseBoardPiece(k);
    piece->setPosition(parkPosition);
    piece->setOpacity(opacityMark::placed);

    std::vector<std::unique_ptr<engine::Action>> flight;
    flight.push_back(MoveTo::create(1, targetMark[k]->getPosition()));
    flight.push_back(popBounce(1.0f, BounceEasing::none));
    flight.push_back(CallFunc::create([this] { end_manage(0); }));
    boardPiece[k]->runAction(Sequence::create(std::move(flight)));
    return true;
}

void PuzzleScene::startCoinTrail(Vec2 from) {
    auto trail = engine::ParticleSystem::create("doneParticles.plist");
    trail->setPosition(from);
    trail->setScale(designScale());
    trail->setDuration(1);
    keepParticle(this, coinTrail, "coinTrail", std::move(trail), 0);
    coinTrail->runAction(
        Sequence::create(MoveTo::create(1, designSpace(271, 977)), CallFunc::create([this] {
                             debitCoins(kHelpPrice);
                             coinLabel->setString(counterText(RuntimeAddCoinValue));
                         })));
}
