// "manifest.json", the pack's table of contents: every file with its kind
// and size, and for every level of every category its pieces, their targets
// and image sizes, and its deal order. Tools and tests read levels from it
// instead of linking the level tables.
//
// Format (one JSON object):
//   version       1
//   targetMark    {"name", "width", "height"}: the drop target image
//   files         [{"name", "kind" ("image" | "sound" | "music" | "particle"),
//                   "size" (bytes), and for images "width", "height"}], by name
//   categories    [{"index" 1 ... 6, "title", "boxImage", "trayScale",
//                   "markerScale", "board" {"left", "bottom", "width", "height"}
//                   (design points covered by the whole picture),
//                   "levels": [{"level" 1 ... 10, "picture", "preview",
//                     "levelComplete", and when the level's table exists:
//                     "pieceCount", "dealOrder" [N piece numbers, entry 0 in place],
//                     "pieces" [{"piece", "image", "target" [x, y] (design
//                       points with the tweak, as the float the engine stores),
//                       "width", "height" (image pixels), "tolerance" [x, y]
//                       (largest offset of a correct drop), "nearest"
//                       (Chebyshev distance to the closest other target)}]}]}]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct ManifestFile {
    std::string name;
    std::string kind;
    uint64_t size = 0;
    int width = 0;  ///< images only
    int height = 0;
};

struct ManifestPiece {
    int piece = 0;
    std::string image;
    float targetX = 0;
    float targetY = 0;
    int width = 0;
    int height = 0;
    double toleranceX = 0;
    double toleranceY = 0;
    double nearest = 0;
};

struct ManifestLevel {
    int level = 0;
    std::string picture;
    std::string preview;
    std::string levelComplete;
    int pieceCount = 0;  ///< 0 when the level's table is not built in
    std::vector<int> dealOrder;
    std::vector<ManifestPiece> pieces;
};

struct ManifestCategory {
    int index = 0;
    std::string title;
    std::string boxImage;
    double trayScale = 0;
    double markerScale = 0;
    int boardLeft = 0, boardBottom = 0, boardWidth = 0, boardHeight = 0;
    std::vector<ManifestLevel> levels;
};

struct Manifest {
    int version = 1;
    std::string targetMarkName;
    int targetMarkWidth = 0;
    int targetMarkHeight = 0;
    std::vector<ManifestFile> files;
    std::vector<ManifestCategory> categories;

    const ManifestFile* findFile(const std::string& name) const;
    /// Category 1 ... 6 level 1 ... 10, or nullptr.
    const ManifestLevel* findLevel(int categoryIndex, int level) const;
};

std::string writeManifest(const Manifest& manifest);

/// Parses manifest text. Returns false with a message on malformed input.
bool parseManifest(const std::string& text, Manifest& manifest, std::string& error);

/// Reads and parses a manifest file; the message names the file.
bool readManifest(const std::string& path, Manifest& manifest, std::string& error);

}  // namespace assetgen
