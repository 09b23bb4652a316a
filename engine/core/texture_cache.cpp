#include "engine/core/texture_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/file_utils.h"
#include "engine/services/log.h"
#include "engine/services/read_file.h"

namespace engine {

namespace {
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A TIFF file is small enough for the images the engine meets (particle
// textures); anything bigger is not read whole just to learn its size.
constexpr size_t kMaxTiffBytes = 16u << 20;

bool acceptSize(uint32_t w, uint32_t h, Texture& out) {
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

// The first 24 bytes of a PNG: signature, IHDR length and type, width, height.
bool pngSize(const unsigned char* h, size_t n, Texture& out) {
    if (n < 24 || std::memcmp(h, kPngSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
               uint32_t(p[3]);
    };
    return acceptSize(be32(h + 16), be32(h + 20), out);
}

bool isTiff(const unsigned char* h, size_t n) {
    return n >= 4 && ((h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0) ||
                      (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42));
}

// Width and height from the first image directory of a TIFF (the usual form
// of a particle plist's embedded texture). Every offset is checked against
// the data, which may come from any file.
bool tiffSize(const unsigned char* d, size_t n, Texture& out) {
    if (n < 8 || !isTiff(d, n)) return false;
    const bool little = d[0] == 'I';
    auto u16 = [&](size_t at) {
        return little ? uint32_t(d[at]) | uint32_t(d[at + 1]) << 8
                      : uint32_t(d[at]) << 8 | uint32_t(d[at + 1]);
    };
    auto u32 = [&](size_t at) {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    size_t dir = u32(4);
    if (dir > n || n - dir < 2) return false;
    size_t entries = u16(dir);
    if ((n - dir - 2) / 12 < entries) return false;
    uint32_t w = 0, h = 0;
    for (size_t i = 0; i < entries; ++i) {
        size_t e = dir + 2 + 12 * i;
        uint32_t tag = u16(e), type = u16(e + 2);
        if (tag != 256 && tag != 257) continue;
        // SHORT (3) or LONG (4), one value, stored in the entry itself.
        uint32_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
        (tag == 256 ? w : h) = value;
    }
    return acceptSize(w, h, out);
}

// Nothing draws an image wider or taller than this; a header that says so
// is a damaged or hostile file, not a picture to allocate for.
std::string sideProblem(const Texture& t) {
    if (t.width <= kMaxImageSide && t.height <= kMaxImageSide) return {};
    return std::to_string(t.width) + " x " + std::to_string(t.height) + " pixels, more than " +
           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide);
}

bool sizeFromBytes(const unsigned char* d, size_t n, Texture& out) {
    return pngSize(d, n, out) || tiffSize(d, n, out);
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache;  // outlives every sprite
    return cache;
}

bool TextureCache::readImageSize(const std::string& path, Texture& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    if (!isTiff(h, n)) {
        std::fclose(f);
        return pngSize(h, n, out);
    }
    // A TIFF keeps its sizes wherever its directory is: read it whole.
    std::vector<unsigned char> bytes(h, h + n);
    unsigned char chunk[4096];
    size_t got = 0;
    while (bytes.size() <= kMaxTiffBytes && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes.size() <= kMaxTiffBytes && tiffSize(bytes.data(), bytes.size(), out);
}

bool TextureCache::readImageSizeFromMemory(const std::vector<uint8_t>& bytes, Texture& out) {
    return sizeFromBytes(bytes.data(), bytes.size(), out);
}

Texture* TextureCache::addImage(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    if (failed_.count(file)) return nullptr;
    auto tex = std::make_unique<Texture>();
    tex->key = file;
    tex->path = FileUtils::fullPath(file);
    // The file and its header are checked before any loader decodes it: a
    // header may promise any size, and a loader would try to honour it.
    std::string why =
        file.empty() ? "no file name" : checkReadableFile(tex->path, kMaxImageFileBytes);
    if (why.empty()) {
        Texture header;
        if (readImageSize(tex->path, header)) why = sideProblem(header);
    }
    if (why.empty() && !(loader_ ? loader_(tex->path, *tex) : readImageSize(tex->path, *tex)))
        why = "not a PNG or TIFF";
    if (why.empty()) why = sideProblem(*tex);
    if (!why.empty()) {
        failed_[file] = true;
        log(LogPriority::error, "engine",
            "cannot load image \"" + file + "\" (" + tex->path + "): " + why);
        return nullptr;
    }
    Texture* raw = tex.get();
    textures_[file] = std::move(tex);
    ++generation_;
    if (!raw->pixels.empty()) markResident(raw);
    return raw;
}

Texture* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;
    auto tex = std::make_unique<Texture>();
    tex->key = key;
    std::string why;
    if (bytes.size() > kMaxImageFileBytes) {
        why = describeByteSize(bytes.size()) + ", more than the " +
              describeByteSize(kMaxImageFileBytes) + " limit";
    } else {
        Texture header;
        if (readImageSizeFromMemory(bytes, header)) why = sideProblem(header);
    }
    if (why.empty()) {
        tex->encoded = bytes;
        if (!(memoryLoader_ ? memoryLoader_(bytes, *tex) : readImageSizeFromMemory(bytes, *tex)))
            why = "not a PNG or TIFF";
    }
    if (why.empty()) why = sideProblem(*tex);
    if (!why.empty()) {
        failed_[key] = true;
        log(LogPriority::error, "engine", "cannot decode embedded image \"" + key + "\": " + why);
        return nullptr;
    }
    Texture* raw = tex.get();
    textures_[key] = std::move(tex);
    ++generation_;
    if (!raw->pixels.empty()) markResident(raw);
    return raw;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures_) {
        release(texture.get());
        if (texture->users > 0) orphans_.push_back(std::move(texture));
    }
    textures_.clear();
    failed_.clear();
    dropUnusedOrphans();
}

void TextureCache::dropUnusedOrphans() {
    // An orphan drawn again after the cache forgot it was made resident
    // again: it gives its pixels and the backend's copy back before it goes.
    std::erase_if(orphans_, [this](const std::unique_ptr<Texture>& t) {
        if (t->users > 0) return false;
        release(t.get());
        return true;
    });
}

void TextureCache::markResident(Texture* texture) {
    if (!texture) return;
    if (!texture->resident) {
        texture->resident = true;
        residentBytes_ += texture->byteSize();
    }
    touch(texture);
    if (residentBytes_ > budget_) trimToBudget(texture);
}

void TextureCache::release(Texture* texture) {
    if (!texture) return;
    ++generation_;
    for (auto& [id, listener] : listeners_) listener(texture);
    std::vector<uint8_t>().swap(texture->pixels);
    texture->backendData.reset();
    if (texture->resident) {
        texture->resident = false;
        residentBytes_ -= std::min(residentBytes_, texture->byteSize());
    }
}

void TextureCache::releaseUnused() {
    for (auto& [key, texture] : textures_)
        if (texture->resident && texture->users <= 0) release(texture.get());
    dropUnusedOrphans();
}

void TextureCache::setByteBudget(size_t bytes) {
    budget_ = bytes;
    if (residentBytes_ > budget_) trimToBudget(nullptr);
}

void TextureCache::trimToBudget(const Texture* keep) {
    std::vector<Texture*> unused;
    for (auto& [key, texture] : textures_)
        if (texture->resident && texture->users <= 0 && texture.get() != keep)
            unused.push_back(texture.get());
    std::sort(unused.begin(), unused.end(),
              [](const Texture* a, const Texture* b) { return a->lastUsed < b->lastUsed; });
    for (Texture* texture : unused) {
        if (residentBytes_ <= budget_) break;
        release(texture);
    }
}

int TextureCache::addReleaseListener(ReleaseListener listener) {
    int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void TextureCache::removeReleaseListener(int id) {
    listeners_.erase(id);
}

void TextureCache::setLoader(Loader loader) {
    loader_ = std::move(loader);
}
void TextureCache::setMemoryLoader(MemoryLoader loader) {
    memoryLoader_ = std::move(loader);
}

}  // namespace engine
