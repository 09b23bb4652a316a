/*
 * Generates the pack by turning levels and catalog entries into jobs, running them on a pool of
 * threads and writing the manifest from what they recorded. All jobs report into one Shared
 * object, whose mutex guards the file list, the level map and the first error; drawing, encoding
 * and disk writes happen outside the lock. The pool is joined before those results are read
 * without locking. Jobs finish in no fixed order, so the file list is sorted and levels are
 * fetched by key to keep the manifest the same from run to run.
 */
#include "tools/assetgen/pack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "tools/assetgen/art.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/particles.h"
#include "tools/assetgen/png_io.h"
#include "tools/assetgen/sound.h"
#include "tools/assetgen/text.h"

namespace assetgen {

namespace {

// These words go into the manifest, and writeManifest compares against "image" to decide whether
// to write a width and height.
const char* kindName(AssetKind k) {
    switch (k) {
        case AssetKind::image:
            return "image";
        case AssetKind::sound:
            return "sound";
        case AssetKind::music:
            return "music";
        case AssetKind::particle:
            return "particle";
    }
    return "image";
}

// outDir is set before the threads start and only read afterwards, so it needs no lock; the other
// data members do.
struct Shared {
    std::string outDir;
    std::mutex mutex;
    std::vector<ManifestFile> files;
    std::map<std::pair<int, int>, ManifestLevel> levels;
    std::string error;

    // Keeps the first message and drops later ones. It locks the mutex itself, and std::mutex is
    // not recursive, so a caller must not hold the lock. The remaining jobs still run after a
    // failure.
    void fail(const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex);
        if (error.empty()) error = message;
    }
    bool write(const std::string& name, AssetKind kind, const void* data, size_t size, int w = 0,
               int h = 0) {
        const std::string path = outDir + "/" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes buffered bytes, so the check has to come after it to notice a full disk.
        // A failed open shows up in the same check.
        out.close();
        if (!out) {
            fail(path + ": cannot be written");
            return false;
        }
        // Only a file that was written completely is recorded, and the lock is held just for that
        // step so that disk writes can overlap.
        std::lock_guard<std::mutex> lock(mutex);
        files.push_back({name, kindName(kind), size, w, h});
        return true;
    }
    bool writeImage(const std::string& name, const Image& img) {
        std::vector<unsigned char> bytes;
        std::string why;
        if (!encodePng(img, bytes, why)) {
            fail(outDir + "/" + name + ": " + why);
            return false;
        }
        return write(name, AssetKind::image, bytes.data(), bytes.size(), img.width, img.height);
    }
};

using Wanted = std::function<bool(const std::string&)>;

// One level: its picture, preview, level-completed picture and pieces share
// the art and the cut, so they are made together.
void levelJob(Shared& shared, int category, int level, const Wanted& wanted) {
    const PuzzleLevel* record = availableLevel(category, level);
    std::optional<LevelCut> cut;
    if (record) cut = cutLevel(*record, category);

    // The entry is filled in completely before the name filter is applied, so the manifest
    // describes the whole level even when only a few of its images are written.
    ManifestLevel entry;
    entry.level = level;
    entry.picture = pictureName(category, level);
    entry.preview = previewName(category, level);
    entry.levelComplete = levelCompleteName(category, level);
    if (record) {
        entry.pieceCount = record->pieceCount;
        entry.dealOrder.assign(record->dealOrder.begin(), record->dealOrder.end());
        // cut holds a value whenever record is set, which makes the dereference valid here and in
        // the piece loop further down.
        for (const PieceCut& p : cut->pieces) {
            entry.pieces.push_back({p.piece, pieceImageName(*record, p.piece), p.target.x,
                                    p.target.y, p.width, p.height, p.toleranceX, p.toleranceY,
                                    p.nearest});
        }
    }

    std::vector<int> pieces;
    for (const ManifestPiece& p : entry.pieces) {
        if (wanted(p.image)) pieces.push_back(p.piece);
    }
    const bool picture = !entry.picture.empty() && wanted(entry.picture);
    const bool preview = wanted(entry.preview), complete = wanted(entry.levelComplete);
    // The art is drawn once for all the images of the level, and not at all when none of them is
    // wanted.
    if (picture || preview || complete || !pieces.empty()) {
        const Image img = drawLevelArt(category, level);
        if (picture) shared.writeImage(entry.picture, img);
        if (preview)
            shared.writeImage(entry.preview, drawPreviewPicture(img, cut ? &*cut : nullptr));
        if (complete)
            shared.writeImage(entry.levelComplete,
                              resize(img, kLevelCompleteSize, kLevelCompleteSize));
        // Piece numbers start at 1 and the entries must be in piece order: piece 3 is looked up at
        // index 2.
        for (int i : pieces)
            shared.writeImage(entry.pieces[i - 1].image, cutPieceImage(img, *cut, i));
    }
    // Taken only after the images are written, because writeImage locks the same mutex. The move
    // comes last since the names in entry are used until then.
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.levels[{category, level}] = std::move(entry);
}

void entryJob(Shared& shared, const AssetEntry& e) {
    if (const auto* r = std::get_if<ImageRecipe>(&e.recipe)) {
        shared.writeImage(e.name, drawFixedImage(*r, e.name));
    } else if (const auto* s = std::get_if<SoundRecipe>(&e.recipe)) {
        Clip clip;
        std::string why;
        if (!synthesize(*s, shared.outDir, clip, why))
            return shared.fail(shared.outDir + "/" + e.name + ": " + why);
        std::vector<unsigned char> bytes;
        // The name's ending picks the encoder: "tap.wav" is compared from position 3 and becomes
        // WAV, anything else becomes MP3. The length test keeps size() - 4 from wrapping around on
        // short names.
        const bool wav = e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".wav") == 0;
        if (wav) {
            encodeWav(clip, bytes);
        } else if (!encodeMp3(clip, bytes, why)) {
            return shared.fail(shared.outDir + "/" + e.name + ": " + why);
        }
        shared.write(e.name, e.kind, bytes.data(), bytes.size());
    } else if (const auto* p = std::get_if<ParticleRecipe>(&e.recipe)) {
        const std::string text = particlePlist(*p);
        shared.write(e.name, e.kind, text.data(), text.size());
    }
}

}  // namespace

bool generatePack(const PackOptions& opts, PackReport& report, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    // A file the game loads that no recipe makes would leave a pack that the
    // program's pre-launch check refuses; say so here instead.
    if (const std::vector<std::string> missing = filesWithoutRecipe(); !missing.empty()) {
        error = "no recipe for " + std::to_string(missing.size()) + " file(s) the game loads, " +
                "the first " + missing.front();
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(opts.outDir, ec);
    if (ec) {
        error = opts.outDir + ": cannot be created (" + ec.message() + ")";
        return false;
    }
    if (!initText(error)) {
        // closeText runs after a failed start too; on the normal path it waits until the pool has
        // been joined.
        closeText();
        return false;
    }
    const std::string manifestPath = opts.outDir + "/manifest.json";
    // An earlier manifest goes before any asset is overwritten; otherwise a run that fails halfway
    // would leave it describing a mix of old and new files.
    std::filesystem::remove(manifestPath, ec);

    const std::set<std::string> only(opts.only.begin(), opts.only.end());
    const Wanted wanted = [&only](const std::string& name) {
        return only.empty() || only.count(name) > 0;
    };

    Shared shared;
    shared.outDir = opts.outDir;
    std::vector<std::function<void()>> jobs;
    // Level jobs first: they are the longest, so they start before the many
    // small ones fill the gaps.
    for (int c = 1; c <= 6; ++c) {
        for (int l = 1; l <= 10; ++l)
            jobs.push_back([&shared, &wanted, c, l] { levelJob(shared, c, l, wanted); });
    }
    for (const AssetEntry& e : assetCatalog()) {
        // Level images are in the catalog too, but the level jobs above make them; queuing them
        // here would write them twice.
        if (std::holds_alternative<LevelImageRecipe>(e.recipe) || !wanted(e.name)) continue;
        // The capture refers to the catalog's element, not to a copy, so the catalog must outlive
        // the pool.
        jobs.push_back([&shared, &e] { entryJob(shared, e); });
    }
    // "elephant.png" stands for the cartoon frame's picture even without a
    // cartoon table; the level jobs do not make it then.
    if (!availableLevel(1, 2) && wanted("elephant.png")) {
        jobs.push_back([&shared] { shared.writeImage("elephant.png", drawLevelArt(1, 2)); });
    }

    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
    // thread.
    const int threads =
        opts.jobs > 0 ? opts.jobs : std::max(1u, std::thread::hardware_concurrency());
    // Each increment hands out a different index, so no job runs twice. With three jobs and two
    // threads, 0 to 2 are worked on, and 3 and 4 end the two loops.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                jobs[i]();
            }
        });
    }
    for (std::thread& t : pool) t.join();
    closeText();
    if (!shared.error.empty()) {
        error = shared.error;
        return false;
    }

    Manifest manifest;
    manifest.targetMarkName = "CloseSelected.png";
    manifest.targetMarkWidth = manifest.targetMarkHeight = kTargetMarkSize;
    manifest.files = std::move(shared.files);
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const ManifestFile& a, const ManifestFile& b) { return a.name < b.name; });
    for (int c = 1; c <= 6; ++c) {
        const CategoryAssets& assets = categoryAssets(c);
        const BoardRect board = boardRect(c);
        ManifestCategory cat;
        cat.index = c;
        cat.title = assets.title;
        cat.boxImage = assets.boxImage;
        cat.trayScale = trayScaleOf(c);
        cat.markerScale = markerScaleOf(c);
        cat.boardLeft = board.left, cat.boardBottom = board.bottom;
        cat.boardWidth = board.width, cat.boardHeight = board.height;
        // Each level job stores an entry whether or not it wrote images, so all ten keys exist
        // once the pool has finished without error.
        for (int l = 1; l <= 10; ++l) cat.levels.push_back(shared.levels[{c, l}]);
        manifest.categories.push_back(std::move(cat));
    }
    const std::string text = writeManifest(manifest);
    // Counts the assets alone, without manifest.json, and adds to the value already in report, so
    // callers should pass a fresh one.
    for (const ManifestFile& f : manifest.files) report.bytes += f.size;
    report.files = static_cast<int>(manifest.files.size());
    std::ofstream out(manifestPath, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = manifestPath + ": cannot be written";
        return false;
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace assetgen
