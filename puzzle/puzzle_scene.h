// PuzzleScene: the one puzzle screen that all six categories play, and the
// six category classes that carry it.
//
// A category class differs from the others only in its CategoryStyle row
// (puzzle/category_style.h) and its level table (puzzle/level_tables.h); it keeps
// its own class name (the `scene` trace event and the dump show it) and its
// own factory. Open a level by setting the category's level global
// (CartoonNumber, ...) and replacing the running scene with the class's
// createScene().
//
// How one level runs, in short: the build lays out the frame and the level
// (layOutLevel), 0.1 s later FisrtThreeCome deals three pieces into the tray;
// a pick at touch-down, the drag at touch-move and the drop test at touch-up
// place a piece or send it back; each placement ends in end_manage, which
// deals the next piece where the placed one came from; final_winner shows the
// whole picture once every piece is placed and sceneChange hands over to the
// level-completed screen. The preview and the hint are bought with coins at
// touch-down; the coins-and-moves popup (LayerManage) answers too few coins
// and an empty move budget.
//
// Every node the scene keeps a handle to carries its member name in the dump
// (arrays as "trayPiece[5]"); describeState() lists the scene's counters.
//
// The class is defined by concern: build and layout in puzzle_scene.cpp;
// deal, drop, moves and win in puzzle_play.cpp; preview and hint in
// puzzle_help.cpp; the coins-and-moves popup in puzzle_popup.cpp.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/events.h"
#include "engine/core/geometry.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "puzzle/category_style.h"

namespace engine {
class Json;
class Label;
class ParticleSystem;
class Sprite;
}  // namespace engine

struct PuzzleLevel;

/// The shared scene design; use one of the six category classes below.
class PuzzleScene : public engine::Layer {
  public:
    /// Room in the sprite arrays; pieces use the indices 1 ... pieceCount.
    static constexpr int kPieceSlots = 50;
    /// Room in dealOrder; entries 0 ... pieceCount - 1 are used.
    static constexpr int kDealOrderSlots = 52;
    /// touchState values.
    static constexpr int kIdle = 0;
    static constexpr int kDragging = 1;
    static constexpr int kBusy = 5;

    ~PuzzleScene() override;

    /// The build: frame, level layout, popup layer, listeners, first
    /// schedules. False only when the base layer's own build fails.
    bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event);

    void describeState(engine::Json& stateObject) const override;

    const CategoryStyle& style() const { return style_; }

    // One-shot scheduled steps; the float (the scheduler's elapsed time) is
    // never used.
    /// Stores the coin balance under "CoinScore".
    void UpdateCoin(float);
    /// The first deal into the three tray slots, and the move budget.
    void FisrtThreeCome(float);
    /// Bookkeeping after a placement and the next deal.
    void end_manage(float);
    /// Counts a move and rewrites the star rating.
    void MovesOver(float);
    /// One of seven praise sounds.
    void setRandom_Sound(float);
    /// The completion test, and the win display when every piece is placed.
    void final_winner(float);
    /// The tiled fade to the level-completed screen.
    void sceneChange(float);
    /// Opens the coins-and-moves popup in its requested variant.
    void LayerManage(float);

  protected:
    explicit PuzzleScene(const CategoryStyle& style);

    /// A fresh scene of the same class (the coins popup's restart).
    virtual std::unique_ptr<engine::Scene> createSameScene() const = 0;

  private:
    // Build steps.
    void layOutLevel();
    void layOutTray(const PuzzleLevel& level);
    void layOutBoard(const PuzzleLevel& level);
    void layOutMarks(const PuzzleLevel& level);
    void buildPopupLayer();

    // Touch-down branches.
    void menuButtonTest(engine::Vec2 p);
    void previewOpenTest(engine::Vec2 p);
    void previewCloseTest(engine::Vec2 p);
    /// True when the hint started (the pick is then skipped).
    bool runHint(engine::Vec2 p);
    void pick(engine::Vec2 p);
    void popupBranch(engine::Vec2 p);

    // Touch-up steps.
    void correctDrop();
    void wrongDrop();
    void moveCharge();
    void purchase(engine::Sprite* button, int price, int bonus);

    // Small shared pieces.
    void requestCoinsPopup();
    void startCoinTrail(engine::Vec2 from);
    void openLeavePopup(int localZ);
    void raiseBoardPiece(int k);
    bool popupClosed() const;
    bool popupShown() const;
    /// Adds `particle` to `parent` at `localZ` and makes it the newest one
    /// that `handle` names.
    void keepParticle(engine::Node* parent, engine::ParticleSystem*& handle, const char* name,
                      std::unique_ptr<engine::ParticleSystem> particle, int localZ);

    const CategoryStyle& style_;

    // Members as the game's design names them, in its order.
    engine::Sprite* background = nullptr;
    engine::Sprite* puzzleBox = nullptr;
    engine::Sprite* topPanel = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* fullPicture = nullptr;
    engine::Sprite* hintButton = nullptr;
    engine::Sprite* previewButton = nullptr;
    engine::Sprite* previewPanel = nullptr;
    engine::Sprite* previewPicture = nullptr;
    engine::Sprite* previewClose = nullptr;
    engine::Sprite* boardPiece[kPieceSlots] = {};
    engine::Sprite* trayPiece[kPieceSlots] = {};
    engine::Sprite* targetMark[kPieceSlots] = {};
    engine::Sprite* menuButton = nullptr;
    engine::Sprite* levelBadge = nullptr;
    engine::Sprite* previewCloseHit = nullptr;
    engine::Label* movesLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    int coinsPopupState = 0;
    int movesPopupState = 0;
    int dealtCount = 0;
    int touchState = 0;
    int placedCount = 0;
    int slotCursor = 0;
    int selectedPiece = 0;
    int pieceCount = 0;
    int piecesToPlace = 0;
    int movesLeft = 0;
    int dealtTag = 0;
    engine::Vec2 traySlots[4] = {};
    engine::Vec2 pickOrigin = {};
    int hintPiece = 0;
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* pageShade = nullptr;
    engine::Sprite* popupMessage = nullptr;
    engine::Sprite* popupMenuButton = nullptr;
    engine::Sprite* restartButton = nullptr;
    engine::Sprite* popupClose = nullptr;
    engine::Sprite* buy5Button = nullptr;
    engine::Sprite* buy10Button = nullptr;
    int movesUsed = 0;
    engine::ParticleSystem* effectParticle = nullptr;
    engine::ParticleSystem* coinTrail = nullptr;
    engine::ParticleSystem* sparkParticle = nullptr;
    int praiseIndex = 0;
    int dealOrder[kDealOrderSlots] = {};

    /// Where each dealt tray piece is headed: the hint takes this, not the
    /// point a piece still flying into the tray has reached, as the place to
    /// deal the next piece to (a mid-flight point can lie below the screen).
    engine::Vec2 trayHome[kPieceSlots] = {};
};

/// Cartoon (category 1).
class JigsawRnd final : public PuzzleScene {
  public:
    JigsawRnd();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "JigsawRnd"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// Flower (category 2).
class FlowerJigsaw final : public PuzzleScene {
  public:
    FlowerJigsaw();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "FlowerJigsaw"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// Aquarium (category 3).
class aquiriumJigsaw final : public PuzzleScene {
  public:
    aquiriumJigsaw();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "aquiriumJigsaw"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// Food (category 4).
class FoodJigsaw final : public PuzzleScene {
  public:
    FoodJigsaw();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "FoodJigsaw"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// Nature (category 5).
class NatureJigsaw final : public PuzzleScene {
  public:
    NatureJigsaw();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "NatureJigsaw"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// Graffiti (category 6).
class graffitJigsaw final : public PuzzleScene {
  public:
    graffitJigsaw();
    static std::unique_ptr<engine::Scene> createScene();
    std::string_view className() const override { return "graffitJigsaw"; }

  private:
    std::unique_ptr<engine::Scene> createSameScene() const override { return createScene(); }
};

/// The factory of category 1 ... 6's scene class; nullptr for any other index.
using PuzzleSceneFactory = std::unique_ptr<engine::Scene> (*)();
PuzzleSceneFactory puzzleSceneFactory(int categoryIndex);
