#include "tools/assetgen/manifest.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace assetgen {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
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
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// A parsed JSON value; only what the manifest uses.
struct Value {
    enum Type { null, boolean, number, string, array, object } type = null;
    double n = 0;
    std::string s;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> fields;

    const Value* get(const std::string& key) const {
        for (const auto& [k, v] : fields) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

class Parser {
  public:
    explicit Parser(const std::string& text) : t_(text) {}

    bool parse(Value& v, std::string& error) {
        if (!value(v) || (skip(), p_ != t_.size())) {
            error = "malformed JSON near byte " + std::to_string(p_);
            return false;
        }
        return true;
    }

  private:
    void skip() {
        while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
    }
    bool eat(char c) {
        skip();
        if (p_ < t_.size() && t_[p_] == c) return ++p_, true;
        return false;
    }
    bool str(std::string& out) {
        if (!eat('"')) return false;
        while (p_ < t_.size() && t_[p_] != '"') {
            char c = t_[p_++];
            if (c == '\\') {
                if (p_ >= t_.size()) return false;
                const char e = t_[p_++];
                if (e == 'u') {
                    if (p_ + 4 > t_.size()) return false;
                    const long code = std::strtol(t_.substr(p_, 4).c_str(), nullptr, 16);
                    p_ += 4;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    continue;
                }
                c = e == 'n'   ? '\n'
                    : e == 't' ? '\t'
                    : e == 'r' ? '\r'
                    : e == 'b' ? '\b'
                    : e == 'f' ? '\f'
                               : e;
            }
            out += c;
        }
        return eat('"');
    }
    // Nesting is bounded so that hostile text cannot exhaust the stack.
    static constexpr int kMaxDepth = 200;

    bool value(Value& v, int depth = 0) {
        if (depth > kMaxDepth) return false;
        skip();
        if (p_ >= t_.size()) return false;
        const char c = t_[p_];
        if (c == '{') {
            ++p_;
            v.type = Value::object;
            if (eat('}')) return true;
            do {
                std::string key;
                Value item;
                if (!str(key) || !eat(':') || !value(item, depth + 1)) return false;
                v.fields.emplace_back(std::move(key), std::move(item));
            } while (eat(','));
            return eat('}');
        }
        if (c == '[') {
            ++p_;
            v.type = Value::array;
            if (eat(']')) return true;
            do {
                Value item;
                if (!value(item, depth + 1)) return false;
                v.items.push_back(std::move(item));
            } while (eat(','));
            return eat(']');
        }
        if (c == '"') {
            v.type = Value::string;
            return str(v.s);
        }
        for (const char* word : {"true", "false", "null"}) {
            const std::string w(word);
            if (t_.compare(p_, w.size(), w) == 0) {
                p_ += w.size();
                v.type = w == "null" ? Value::null : Value::boolean;
                v.n = w == "true";
                return true;
            }
        }
        char* end = nullptr;
        v.n = std::strtod(t_.c_str() + p_, &end);
        if (end == t_.c_str() + p_) return false;
        v.type = Value::number;
        p_ = static_cast<size_t>(end - t_.c_str());
        return true;
    }

    const std::string& t_;
    size_t p_ = 0;
};

double numberOf(const Value* v) {
    return v && v->type == Value::number ? v->n : 0;
}
// Casting a number outside the target type (or NaN) is undefined; such a
// field reads as 0, like a missing one.
int intOf(const Value* v) {
    const double n = numberOf(v);
    return n > -2147483649.0 && n < 2147483648.0 ? static_cast<int>(n) : 0;
}
uint64_t sizeOf(const Value* v) {
    const double n = numberOf(v);
    return n > -1.0 && n < 18446744073709551616.0 ? static_cast<uint64_t>(n) : 0;
}
std::string stringOf(const Value* v) {
    return v && v->type == Value::string ? v->s : std::string();
}

}  // namespace

const ManifestFile* Manifest::findFile(const std::string& name) const {
    for (const ManifestFile& f : files) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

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
        if (f.kind == "image") o << ", \"width\": " << f.width << ", \"height\": " << f.height;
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

bool parseManifest(const std::string& text, Manifest& m, std::string& error) {
    Value root;
    if (!Parser(text).parse(root, error)) return false;
    if (root.type != Value::object) {
        error = "the manifest is not a JSON object";
        return false;
    }
    m = Manifest{};
    m.version = intOf(root.get("version"));
    if (const Value* mark = root.get("targetMark")) {
        m.targetMarkName = stringOf(mark->get("name"));
        m.targetMarkWidth = intOf(mark->get("width"));
        m.targetMarkHeight = intOf(mark->get("height"));
    }
    const Value* files = root.get("files");
    const Value* categories = root.get("categories");
    if (!files || files->type != Value::array || !categories || categories->type != Value::array) {
        error = "the manifest lacks \"files\" or \"categories\"";
        return false;
    }
    for (const Value& f : files->items) {
        ManifestFile file;
        file.name = stringOf(f.get("name"));
        file.kind = stringOf(f.get("kind"));
        file.size = sizeOf(f.get("size"));
        file.width = intOf(f.get("width"));
        file.height = intOf(f.get("height"));
        m.files.push_back(std::move(file));
    }
    for (const Value& c : categories->items) {
        ManifestCategory cat;
        cat.index = intOf(c.get("index"));
        cat.title = stringOf(c.get("title"));
        cat.boxImage = stringOf(c.get("boxImage"));
        cat.trayScale = numberOf(c.get("trayScale"));
        cat.markerScale = numberOf(c.get("markerScale"));
        if (const Value* b = c.get("board")) {
            cat.boardLeft = intOf(b->get("left")), cat.boardBottom = intOf(b->get("bottom"));
            cat.boardWidth = intOf(b->get("width")), cat.boardHeight = intOf(b->get("height"));
        }
        if (const Value* levels = c.get("levels")) {
            for (const Value& l : levels->items) {
                ManifestLevel lv;
                lv.level = intOf(l.get("level"));
                lv.picture = stringOf(l.get("picture"));
                lv.preview = stringOf(l.get("preview"));
                lv.levelComplete = stringOf(l.get("levelComplete"));
                lv.pieceCount = intOf(l.get("pieceCount"));
                if (const Value* d = l.get("dealOrder")) {
                    for (const Value& e : d->items) lv.dealOrder.push_back(intOf(&e));
                }
                if (const Value* ps = l.get("pieces")) {
                    for (const Value& p : ps->items) {
                        ManifestPiece piece;
                        piece.piece = intOf(p.get("piece"));
                        piece.image = stringOf(p.get("image"));
                        if (const Value* t = p.get("target"); t && t->items.size() == 2) {
                            piece.targetX = static_cast<float>(t->items[0].n);
                            piece.targetY = static_cast<float>(t->items[1].n);
                        }
                        piece.width = intOf(p.get("width"));
                        piece.height = intOf(p.get("height"));
                        if (const Value* t = p.get("tolerance"); t && t->items.size() == 2) {
                            piece.toleranceX = t->items[0].n, piece.toleranceY = t->items[1].n;
                        }
                        piece.nearest = numberOf(p.get("nearest"));
                        lv.pieces.push_back(std::move(piece));
                    }
                }
                cat.levels.push_back(std::move(lv));
            }
        }
        m.categories.push_back(std::move(cat));
    }
    return true;
}

bool readManifest(const std::string& path, Manifest& manifest, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parseManifest(text.str(), manifest, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace assetgen
