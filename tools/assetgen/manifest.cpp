/*
 * Writes a Manifest as JSON text through a string stream and rebuilds one from such text with the
 * engine's JSON parser. Writer and parser each spell out the key names, so a field added or
 * renamed on one side must change on the other too. The parser is lenient about single fields: a
 * missing number reads as 0, a missing string or list as empty. It fails only on text that does
 * not parse, a root that is not an object, or a missing "files" or "categories" array. The lookups
 * return pointers into the manifest's own vectors, which stay valid only while those vectors do
 * not change.
 */
#include "tools/assetgen/manifest.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "engine/services/json.h"
#include "engine/services/read_file.h"

namespace assetgen {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // The escape takes six characters and the terminator one, so eight bytes are enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Enough digits for a float to read back as the same float.
std::string num(double v) {
    // Nine significant digits serve floats, but a double can lose its tail: 1.0 / 3 is written as
    // 0.333333333. Scales, tolerances and nearest distances are doubles and may read back slightly
    // rounded.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

using engine::Json;

// Takes the result of find() directly, null included, so callers need no check of their own.
double numberOf(const Json* v) {
    return v && v->isNumber() ? v->asDouble() : 0;
}
// Casting a number outside the target type (or NaN) is undefined; such a
// field reads as 0, like a missing one.
int intOf(const Json* v) {
    const double n = numberOf(v);
    // The bounds lie one past the int range and are exclusive because the cast drops the fraction:
    // 2147483647.9 still gives 2147483647. NaN fails both comparisons and ends up as 0.
    return n > -2147483649.0 && n < 2147483648.0 ? static_cast<int>(n) : 0;
}
uint64_t sizeOf(const Json* v) {
    const double n = numberOf(v);
    // The upper bound is 2^64, which a double holds exactly; 2^64 - 1 would round up to it. Sizes
    // above 2^53 may lose their lowest bits on the way through double.
    return n > -1.0 && n < 18446744073709551616.0 ? static_cast<uint64_t>(n) : 0;
}
std::string stringOf(const Json* v) {
    return v ? v->asString() : std::string();
}
// A field that is not an array has no items to read.
const Json::Array& itemsOf(const Json* v) {
    // A static empty array gives the function something lasting to refer to, so a range loop over
    // a missing field simply runs zero times.
    static const Json::Array none;
    const Json::Array* items = v ? v->asArray() : nullptr;
    return items ? *items : none;
}
// The [x, y] pairs read true as 1, the way a JSON scalar maps to a C number.
bool pairOf(const Json* v, double& x, double& y) {
    const Json::Array& items = itemsOf(v);
    // Any length other than two leaves x and y untouched, so a caller's defaults survive.
    if (items.size() != 2) return false;
    const auto scalar = [](const Json& e) { return e.isBool() ? e.asBool() : e.asDouble(); };
    x = scalar(items[0]), y = scalar(items[1]);
    return true;
}

}  // namespace

const ManifestFile* Manifest::findFile(const std::string& name) const {
    for (const ManifestFile& f : files) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// Matches the stored index and level numbers, not positions, so gaps or another order do no harm.
// A matching category without the level does not end the search; a later one with the same index
// is still tried.
const ManifestLevel* Manifest::findLevel(int categoryIndex, int level) const {
    for (const ManifestCategory& c : categories) {
        if (c.index != categoryIndex) continue;
        for (const ManifestLevel& l : c.levels) {
            if (l.level == level) return &l;
        }
    }
    return nullptr;
}

std::string writeManifest(const Manifest& m) {
    std::ostringstream o;
    o << "{\n  \"version\": " << m.version << ",\n";
    o << "  \"targetMark\": {\"name\": " << quoted(m.targetMarkName)
      << ", \"width\": " << m.targetMarkWidth << ", \"height\": " << m.targetMarkHeight << "},\n";
    o << "  \"files\": [\n";
    for (size_t i = 0; i < m.files.size(); ++i) {
        const ManifestFile& f = m.files[i];
        o << "    {\"name\": " << quoted(f.name) << ", \"kind\": " << quoted(f.kind)
          << ", \"size\": " << f.size;
        // Other kinds omit both keys, and the parser then reads them as 0, the same as the
        // struct's defaults.
        if (f.kind == "image") o << ", \"width\": " << f.width << ", \"height\": " << f.height;
        // JSON allows no comma after the last element, so each list asks whether another one
        // follows.
        o << "}" << (i + 1 < m.files.size() ? "," : "") << "\n";
    }
    o << "  ],\n  \"categories\": [\n";
    for (size_t c = 0; c < m.categories.size(); ++c) {
        const ManifestCategory& cat = m.categories[c];
        o << "    {\"index\": " << cat.index << ", \"title\": " << quoted(cat.title)
          << ", \"boxImage\": " << quoted(cat.boxImage) << ", \"trayScale\": " << num(cat.trayScale)
          << ", \"markerScale\": " << num(cat.markerScale)
          << ",\n     \"board\": {\"left\": " << cat.boardLeft
          << ", \"bottom\": " << cat.boardBottom << ", \"width\": " << cat.boardWidth
          << ", \"height\": " << cat.boardHeight << "},\n     \"levels\": [\n";
        for (size_t l = 0; l < cat.levels.size(); ++l) {
            const ManifestLevel& lv = cat.levels[l];
            o << "      {\"level\": " << lv.level << ", \"picture\": " << quoted(lv.picture)
              << ", \"preview\": " << quoted(lv.preview)
              << ", \"levelComplete\": " << quoted(lv.levelComplete);
            // A level without a table gets none of the three piece keys; parsing then yields a
            // count of 0 and two empty lists.
            if (lv.pieceCount > 0) {
                o << ", \"pieceCount\": " << lv.pieceCount << ",\n       \"dealOrder\": [";
                for (size_t i = 0; i < lv.dealOrder.size(); ++i)
                    o << (i ? ", " : "") << lv.dealOrder[i];
                o << "],\n       \"pieces\": [\n";
                for (size_t i = 0; i < lv.pieces.size(); ++i) {
                    const ManifestPiece& p = lv.pieces[i];
                    o << "        {\"piece\": " << p.piece << ", \"image\": " << quoted(p.image)
                      << ", \"target\": [" << num(p.targetX) << ", " << num(p.targetY)
                      << "], \"width\": " << p.width << ", \"height\": " << p.height
                      << ", \"tolerance\": [" << num(p.toleranceX) << ", " << num(p.toleranceY)
                      << "], \"nearest\": " << num(p.nearest) << "}"
                      << (i + 1 < lv.pieces.size() ? "," : "") << "\n";
                }
                o << "       ]";
            }
            o << "}" << (l + 1 < cat.levels.size() ? "," : "") << "\n";
        }
        o << "     ]}" << (c + 1 < m.categories.size() ? "," : "") << "\n";
    }
    o << "  ]\n}\n";
    return o.str();
}

// A syntax error or a root that is not an object leaves m as it was. Later failures happen after
// the reset, so m then holds only the header fields.
bool parseManifest(const std::string& text, Manifest& m, std::string& error) {
    // writeManifest prints doubles with "%g", which writes nan and inf as words.
    const std::optional<Json> parsed = Json::parseAllowingNonFinite(text);
    if (!parsed) {
        error = "malformed JSON";
        return false;
    }
    const Json& root = *parsed;
    if (!root.isObject()) {
        error = "the manifest is not a JSON object";
        return false;
    }
    m = Manifest{};
    // An absent version reads as 0 and not as the struct's default of 1, so the two cases can be
    // told apart.
    m.version = intOf(root.find("version"));
    if (const Json* mark = root.find("targetMark")) {
        m.targetMarkName = stringOf(mark->find("name"));
        m.targetMarkWidth = intOf(mark->find("width"));
        m.targetMarkHeight = intOf(mark->find("height"));
    }
    const Json* files = root.find("files");
    const Json* categories = root.find("categories");
    // Empty arrays are accepted here; only absence or another type is an error.
    if (!files || !files->isArray() || !categories || !categories->isArray()) {
        error = "the manifest lacks \"files\" or \"categories\"";
        return false;
    }
    for (const Json& f : itemsOf(files)) {
        ManifestFile file;
        file.name = stringOf(f.find("name"));
        file.kind = stringOf(f.find("kind"));
        file.size = sizeOf(f.find("size"));
        file.width = intOf(f.find("width"));
        file.height = intOf(f.find("height"));
        m.files.push_back(std::move(file));
    }
    for (const Json& c : itemsOf(categories)) {
        ManifestCategory cat;
        cat.index = intOf(c.find("index"));
        cat.title = stringOf(c.find("title"));
        cat.boxImage = stringOf(c.find("boxImage"));
        cat.trayScale = numberOf(c.find("trayScale"));
        cat.markerScale = numberOf(c.find("markerScale"));
        if (const Json* b = c.find("board")) {
            cat.boardLeft = intOf(b->find("left")), cat.boardBottom = intOf(b->find("bottom"));
            cat.boardWidth = intOf(b->find("width")), cat.boardHeight = intOf(b->find("height"));
        }
        for (const Json& l : itemsOf(c.find("levels"))) {
            ManifestLevel lv;
            lv.level = intOf(l.find("level"));
            lv.picture = stringOf(l.find("picture"));
            lv.preview = stringOf(l.find("preview"));
            lv.levelComplete = stringOf(l.find("levelComplete"));
            lv.pieceCount = intOf(l.find("pieceCount"));
            // An entry that is not a number is kept as 0 and not dropped, so later entries keep
            // their positions.
            for (const Json& e : itemsOf(l.find("dealOrder"))) lv.dealOrder.push_back(intOf(&e));
            for (const Json& p : itemsOf(l.find("pieces"))) {
                ManifestPiece piece;
                piece.piece = intOf(p.find("piece"));
                piece.image = stringOf(p.find("image"));
                // Targets are stored as floats while pairOf fills doubles, hence the temporaries.
                // The tolerances below are doubles already and are filled in place.
                if (double x, y; pairOf(p.find("target"), x, y)) {
                    piece.targetX = static_cast<float>(x);
                    piece.targetY = static_cast<float>(y);
                }
                piece.width = intOf(p.find("width"));
                piece.height = intOf(p.find("height"));
                pairOf(p.find("tolerance"), piece.toleranceX, piece.toleranceY);
                piece.nearest = numberOf(p.find("nearest"));
                lv.pieces.push_back(std::move(piece));
            }
            cat.levels.push_back(std::move(lv));
        }
        m.categories.push_back(std::move(cat));
    }
    return true;
}

// A read error is passed on as it comes and leaves the manifest untouched; a parse error gets the
// path put in front.
bool readManifest(const std::string& path, Manifest& manifest, std::string& error) {
    std::string text;
    if (!engine::readWholeFile(path, engine::kMaxTextFileBytes, text, error)) return false;
    if (!parseManifest(text, manifest, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace assetgen
