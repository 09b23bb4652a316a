#include "tools/assetgen/catalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "app/categories.h"
#include "app/screen_kit.h"
#include "content/levels.h"
#include "puzzle/category_style.h"
#include "puzzle/puzzle_level.h"
#include "tools/assetgen/board_cut.h"

namespace assetgen {

namespace {

// Easy, medium and hard art: the board sizes and piece cuts of the tiers.
constexpr int kTiers[kCategories] = {0, 0, 1, 1, 2, 2};

CategoryAssets assetsOf(int k) {
    // The patterns are string literals, so their views end in a NUL.
    const Category& c = kCategoryTable[k - 1];
    const CategoryStyle& style = kCategoryStyles[k - 1];
    return {k,
            c.title.data(),
            c.pictureImage.empty() ? nullptr : c.pictureImage.data(),
            c.previewImage.data(),
            c.levelCompletedImage.data(),
            style.boxImage.data(),
            kTiers[k - 1]};
}

const CategoryAssets kCategoryAssets[kCategories] = {
    assetsOf(1), assetsOf(2), assetsOf(3), assetsOf(4), assetsOf(5), assetsOf(6),
};

// Names drawn on the cartoon pictures, by the stem of the picture file.
const std::map<std::string, std::string> kCartoonTitles = {
    {"dog", "DOG"},     {"elephant", "ELEPHANT"}, {"ponytail", "PONY"}, {"dear", "DEER"},
    {"lion", "LION"},   {"rate", "RAT"},          {"cat", "CAT"},       {"duck", "DUCK"},
    {"hippo", "HIPPO"}, {"panda", "PANDA"},
};

struct Builder {
    std::vector<AssetEntry> entries;

    void image(std::string name, ImageStyle style, int w, int h, std::string text, uint32_t colour,
               int variant = 0) {
        entries.push_back({std::move(name), AssetKind::image,
                           ImageRecipe{style, w, h, std::move(text), colour, variant}});
    }
    void level(std::string name, int category, int lvl, LevelImageRole role, int piece = 0) {
        entries.push_back(
            {std::move(name), AssetKind::image, LevelImageRecipe{category, lvl, role, piece}});
    }
    void sound(std::string name, SoundStyle style, std::string words = {}) {
        const uint32_t seed = static_cast<uint32_t>(entries.size()) * 2654435761u;
        const AssetKind kind = style == SoundStyle::music ? AssetKind::music : AssetKind::sound;
        entries.push_back({std::move(name), kind, SoundRecipe{style, std::move(words), seed}});
    }
    void particle(std::string name, ParticleStyle style, std::string texture) {
        entries.push_back(
            {std::move(name), AssetKind::particle, ParticleRecipe{style, std::move(texture)}});
    }
};

// Sizes are chosen from the positions the screens give their nodes (all at
// scale 1 on the 768 x 1024 canvas), so that neighbouring hit boxes do not
// overlap and text stays readable.
void addScreens(Builder& b) {
    using S = ImageStyle;
    // Full-window images. The leave popup's shield must cover the whole
    // window: it is the button that keeps touches from the paused screen.
    b.image("bg.png", S::background, 768, 1024, "", 0x3A7BD5, 0);
    b.image("mainbg.png", S::background, 768, 1024, "", 0x6A3093, 1);
    b.image("lodingscrbg.png", S::background, 768, 1024, "", 0x11998E, 2);
    b.image("exitPupupbg.png", S::overlay, 768, 1024, "", 0x000000, 150);
    b.image("waterPblack_page.png", S::overlay, 768, 1024, "", 0x000010, 170);

    // Title: the play and more-apps buttons pulse up to 1.3; at (348, 249)
    // and (604, 258) their boxes stay apart even then.
    b.image("maintext.png", S::title, 560, 170, "MOSAICO", 0xFFC93C);
    b.image("mainplay_btn.png", S::button, 210, 96, "PLAY", 0x2ECC71);
    b.image("exitPupupmore_btn.png", S::button, 160, 80, "MORE APPS", 0x8E44AD);

    // Category selection: tiles 327 apart in x and 308 in y; price tags
    // overlap the bottom edge of their tile.
    const uint32_t tileColours[6] = {0xF39C12, 0xE84393, 0x0984E3, 0xD35400, 0x27AE60, 0x6C5CE7};
    for (int k = 1; k <= 6; ++k) {
        b.image(std::string(kCategoryTable[k - 1].tileImage), S::tile, 290, 250,
                kCategoryAssets[k - 1].title, tileColours[k - 1], k);
    }
    // One tag a price; the free cartoon's, never shown, is the flower one.
    std::set<std::string_view> tags;
    for (int k = 2; k <= 6; ++k) {
        const Category& c = kCategoryTable[k - 1];
        if (tags.insert(c.priceTagImage).second) {
            b.image(std::string(c.priceTagImage), S::tag, 150, 56, std::to_string(c.price),
                    0xFFD32A);
        }
    }
    b.image("gaprivius_btn.png", S::button, 110, 76, "BACK", 0xE17055);
    b.image("lvlcoin_panel.png", S::coinPanel, 190, 60, "", 0x2D3436);
    b.image("preview_close.png", S::closeSign, 56, 56, "X", 0xD63031);
    // Message panels, centred on (385, 526) with the close sign at their
    // top-right corner (656, 803) and the popup buttons near y 330.
    b.image("youdontenoughcoin.png", S::panel, 560, 600, "NOT ENOUGH COINS", 0xFDCB6E, 1);
    b.image("no_more_popup.png", S::panel, 560, 600, "NO MORE MOVES", 0x74B9FF, 2);

    // Level selection: buttons about 213 apart; they pulse up to 1.0.
    b.image("sublvlock.png", S::lockedButton, 150, 150, "", 0x636E72);
    for (int i = 1; i <= 10; ++i) {
        b.image(formatName(kLevelButtonImage, i), S::roundButton, 150, 150, std::to_string(i),
                0x00B894, i);
    }
    for (int k = 1; k <= 6; ++k) {
        b.image(std::string(kCategoryTable[k - 1].bannerImage), S::banner, 380, 96,
                kCategoryAssets[k - 1].title, tileColours[k - 1]);
    }
    // The menu button serves the puzzle's top bar (between the hint button
    // and the window edge), level selection's back, and the popups. Every
    // one of these leads to category selection, straight or through the
    // leave popup: so it shows the category grid and says MENU, where BACK
    // would not fit a finished level.
    b.image("lev.comp_level_btn.png", S::button, 96, 72, "MENU", 0xFD79A8, 1);

    // Level completed: the panel's own space puts the level picture at
    // (356, 384), centred in a 712 x 800 panel; stars near its top edge.
    b.image("lev.comp_popup.png", S::panel, 712, 800, "LEVEL COMPLETE", 0xA29BFE, 3);
    b.image("lev.comp_small_star.png", S::star, 96, 96, "", 0xFFD32A);
    b.image("lev.comp_big_star.png", S::star, 128, 128, "", 0xFFC312);
    b.image("next_btn.png", S::button, 170, 80, "NEXT", 0x00B894);

    // Loading screen.
    b.image("lodingscrprogressbar_back.png", S::progressBack, 540, 60, "", 0x2D3436);
    b.image("lodingscrprogressbar_front.png", S::progressFront, 516, 40, "", 0x55EFC4);
    for (int i = 1; i <= 3; ++i) {
        b.image(formatName("lodingscrloading_%d.png", i), S::loadingText, 260, 60,
                std::string("LOADING") + std::string(static_cast<size_t>(i), '.'), 0xFFFFFF, i);
    }

    // Leave-the-puzzle popup: panel at (383, 233) with its buttons along
    // y 80 at x 132, 387 and 636.
    // It opens from the level-completed screen too, and from the puzzle yes
    // drops the level in play: it asks only where yes leads.
    b.image("exitPupuppanel.png", S::panel, 740, 420, "BACK TO THE MENU?", 0x81ECEC, 4);
    b.image("exitPupupyes_btn.png", S::button, 170, 80, "YES", 0x00B894);
    b.image("exitPupupno_btn.png", S::button, 170, 80, "NO", 0xD63031);

    // Puzzle frame. The top strip holds the moves label (53), coin label
    // (275), level badge (407), preview (496), hint (591) and menu (703).
    b.image("top_panel.png", S::topPanel, 768, 112, "", 0x2D3436);
    b.image("down_panel.png", S::trayPanel, 768, 230, "", 0x2D3436);
    b.image("privew_btn.png", S::roundButton, 84, 84, "VIEW", 0x0984E3);
    b.image("hint_btn.png", S::roundButton, 84, 84, "HINT", 0xE17055);
    // The level badge pops to 1.1: 80 wide, its box then ends at x 451,
    // short of the preview button's at 454. A short text stays readable there.
    for (int i = 1; i <= 10; ++i) {
        b.image(formatName(kLevelBadgeImage, i), S::badge, 80, 50, "LV " + std::to_string(i),
                0x6C5CE7);
    }
    // The preview panel's size puts its close sign, drawn at (531, 529) of
    // its own space, on the fixed close area (637.2, 815.77) when open.
    b.image("preview_panel.png", S::panel, 562, 596, "PREVIEW", 0xFFEAA7, 5);
    b.image("restart_btn.png", S::button, 170, 80, "RESTART", 0x0984E3);
    b.image("get_5_btn.png", S::button, 190, 90, "5 MOVES — 100", 0x00B894);
    b.image("get_10_btn.png", S::button, 190, 90, "10 MOVES — 200", 0xE84393);
    // Boards frame the whole picture of their tier (512, 540 and 552 px).
    b.image("puzzle_box.png", S::board, 560, 560, "", 0x8D6E63, 0);
    b.image("Mediumpuzzle_box.png", S::board, 588, 588, "", 0x5D6D7E, 1);
    b.image("hard_popup.png", S::board, 600, 600, "", 0x4A4A6A, 2);
    // The target mark is never drawn: only its box enters the drop test,
    // and the piece images carry the tolerance (see board_cut.h).
    b.image("CloseSelected.png", S::targetMark, kTargetMarkSize, kTargetMarkSize, "", 0xFF0000);

    // Particle textures.
    b.image("particle_star.png", S::particleTexture, 32, 32, "", 0xFFFFFF, 0);
    b.image("particle_coin.png", S::particleTexture, 32, 32, "", 0xFFD32A, 1);
    b.image("particle_soft.png", S::particleTexture, 32, 32, "", 0xFFFFFF, 2);
}

void addSounds(Builder& b) {
    using S = SoundStyle;
    b.sound("add.mp3", S::blipUp);
    b.sound("amezing.mp3", S::speech, "Amazing!");
    b.sound("awesome.mp3", S::speech, "Awesome!");
    b.sound("beautyful.mp3", S::speech, "Beautiful!");
    b.sound("Button_Click.mp3", S::click);
    b.sound("button_touch.mp3", S::tap);
    b.sound("category_change3.mp3", S::swoosh);
    b.sound("change_background_button.mp3", S::shimmer);
    b.sound("close_popup.mp3", S::blipDown);
    b.sound("coloring_selected.mp3", S::bell);
    b.sound("delicious.mp3", S::speech, "Delicious!");
    b.sound("fantastic.mp3", S::speech, "Fantastic!");
    b.sound("general_tools_back_to_place.mp3", S::thunk);
    b.sound("great.mp3", S::speech, "Great!");
    b.sound("last_cheer.mp3", S::speech, "Hooray! You did it!");
    b.sound("magic_jump_pum.mp3", S::magic);
    b.sound("perfect.mp3", S::speech, "Perfect!");
    b.sound("pop_up_open.mp3", S::pop);
    b.sound("welldone.mp3", S::speech, "Well done!");
    b.sound("wonderful.mp3", S::speech, "Wonderful!");
    b.sound("you_are_very_telented.mp3", S::speech, "You are very talented!");
    b.sound("you_have_got_skills.mp3", S::speech, "You have got skills!");
    b.sound("thermometer_progress_scale_0.mp3", S::sweepUp);
    b.sound("scale_up.mp3", S::blipUp);
    b.sound("girl-oops-try-again.mp3", S::speech, "Oops! Try again!");
    b.sound("sound_prize_02.mp3", S::prize);
    b.sound("oh_no.mp3", S::speech, "Oh no!");
    b.sound("sfx_p01_4.mp3", S::sparkle);
    b.sound("win_stage_music.mp3", S::fanfare);
    b.sound("Button_Drop_Sound.wav", S::drop);
    b.sound("star_flying.mp3", S::whoosh);
    b.sound("nocin.mp3", S::buzzer);
    b.sound("category_selection_1.mp3", S::click);
    b.sound("P042_flower.mp3", S::chord);
    b.sound("return_tool.mp3", S::chime);
    b.sound("particles.mp3", S::sparkle);
    b.sound("particles_sparkle.mp3", S::shimmer);
    b.sound("score_coin_star.mp3", S::coins);
    b.sound("tools_picked.mp3", S::pluck);
    b.sound("item_dust.mp3", S::dust);
    b.sound("wow.mp3", S::speech, "Wow!");
    b.sound("backgroundfinal.mp3", S::music);
}

void addParticles(Builder& b) {
    using P = ParticleStyle;
    b.particle("cover_final_.plist", P::cover, "particle_star.png");
    b.particle("Full.plist", P::celebration, "particle_star.png");
    b.particle("cleanParticles.plist", P::cleanBurst, "particle_soft.png");
    b.particle("shell_particle.plist", P::shellBurst, "particle_star.png");
    b.particle("okicon(2017-11-15T11.45.221).plist", P::arrival, "particle_soft.png");
    b.particle("doneParticles.plist", P::coinTrail, "particle_coin.png");
    b.particle("successSparkle_fullScreen.plist", P::winSparkle, "particle_star.png");
}

struct Catalog {
    std::vector<AssetEntry> entries;
    std::vector<std::string> withoutRecipe;
    std::vector<std::string> withoutFile;
};

Catalog buildCatalog() {
    Builder b;
    addScreens(b);
    addSounds(b);
    addParticles(b);
    std::map<std::string, const AssetEntry*> recipes;
    for (const AssetEntry& e : b.entries) recipes.emplace(e.name, &e);

    Catalog catalog;
    std::set<std::string> used;
    for (const GameFile& file : gameFiles()) {
        if (file.role != LevelImageRole::none) {
            catalog.entries.push_back(
                {file.name, file.kind,
                 LevelImageRecipe{file.category, file.level, file.role, file.piece}});
            continue;
        }
        auto it = recipes.find(file.name);
        if (it == recipes.end()) {
            catalog.withoutRecipe.push_back(file.name);
            continue;
        }
        catalog.entries.push_back(*it->second);
        used.insert(file.name);
    }
    for (const auto& [name, entry] : recipes) {
        if (!used.count(name)) catalog.withoutFile.push_back(name);
    }
    return catalog;
}

const Catalog& theCatalog() {
    static const Catalog catalog = buildCatalog();
    return catalog;
}

}  // namespace

const std::vector<AssetEntry>& assetCatalog() {
    return theCatalog().entries;
}

std::vector<std::string> filesWithoutRecipe() {
    return theCatalog().withoutRecipe;
}

std::vector<std::string> recipesWithoutFile() {
    return theCatalog().withoutFile;
}

std::vector<std::string> requiredAssetNames() {
    std::vector<std::string> names;
    for (const AssetEntry& e : assetCatalog()) names.push_back(e.name);
    return names;
}

const AssetEntry* findAsset(std::string_view name) {
    const auto& catalog = assetCatalog();
    auto it = std::lower_bound(catalog.begin(), catalog.end(), name,
                               [](const AssetEntry& e, std::string_view n) { return e.name < n; });
    return (it != catalog.end() && it->name == name) ? &*it : nullptr;
}

const CategoryAssets& categoryAssets(int categoryIndex) {
    if (!isCategory(categoryIndex)) categoryIndex = 1;
    return kCategoryAssets[categoryIndex - 1];
}

std::string formatName(std::string_view pattern, int number) {
    return formatNumbered(pattern, number);
}

const PuzzleLevel* availableLevel(int categoryIndex, int level) {
    const PuzzleLevel* record = findLevel(categoryIndex, level);
    if (!record || record->pieceCount < 1) return nullptr;
    const size_t n = static_cast<size_t>(record->pieceCount);
    if (record->targetPos.size() != n || record->dealOrder.size() != n) return nullptr;
    if (record->pieceImage.find("%d") == std::string_view::npos) return nullptr;
    if (categoryIndex == 1 && record->picture.empty()) return nullptr;
    return record;
}

std::string pictureName(int categoryIndex, int level) {
    const CategoryAssets& c = categoryAssets(categoryIndex);
    if (c.pictureImage) return formatName(c.pictureImage, level);
    const PuzzleLevel* record = availableLevel(categoryIndex, level);
    return record ? std::string(record->picture) : std::string();
}

std::string previewName(int categoryIndex, int level) {
    return formatName(categoryAssets(categoryIndex).previewImage, level);
}

std::string levelCompleteName(int categoryIndex, int level) {
    return formatName(categoryAssets(categoryIndex).levelCompleteImage, level);
}

std::string levelTitle(int categoryIndex, int level) {
    if (categoryIndex == 1) {
        std::string stem = pictureName(1, level);
        if (stem.empty()) stem = "elephant.png";
        stem = stem.substr(0, stem.find('.'));
        auto it = kCartoonTitles.find(stem);
        if (it != kCartoonTitles.end()) return it->second;
        std::transform(stem.begin(), stem.end(), stem.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        return stem;
    }
    return std::string(categoryAssets(categoryIndex).title) + " " + std::to_string(level);
}

}  // namespace assetgen
