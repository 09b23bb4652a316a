#include "engine/core/texture_cache.h"

#include <cstdio>
#include <cstring>

#include "engine/core/file_utils.h"
#include "engine/services/log.h"

namespace engine {

namespace {
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The first 24 bytes of a PNG: signature, IHDR length and type, width, height.
bool sizeFromHeader(const unsigned char* h, size_t n, Texture& out) {
    if (n < 24 || std::memcmp(h, kPngSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
               uint32_t(p[3]);
    };
    uint32_t w = be32(h + 16), hgt = be32(h + 20);
    if (w == 0 || hgt == 0 || w > 0x7FFFFFFF || hgt > 0x7FFFFFFF) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(hgt);
    return true;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache;  // outlives every sprite
    return cache;
}

bool TextureCache::readPngSize(const std::string& path, Texture& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    return sizeFromHeader(h, n, out);
}

bool TextureCache::readPngSizeFromMemory(const std::vector<uint8_t>& bytes, Texture& out) {
    return sizeFromHeader(bytes.data(), bytes.size(), out);
}

Texture* TextureCache::addImage(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    if (failed_.count(file)) return nullptr;
    auto tex = std::make_unique<Texture>();
    tex->key = file;
    tex->path = FileUtils::fullPath(file);
    bool ok = !file.empty() && (loader_ ? loader_(tex->path, *tex) : readPngSize(tex->path, *tex));
    if (!ok) {
        failed_[file] = true;
        log(LogPriority::error, "engine",
            "cannot load image \"" + file + "\" (" + tex->path + "): missing or not a PNG");
        return nullptr;
    }
    Texture* raw = tex.get();
    textures_[file] = std::move(tex);
    return raw;
}

Texture* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;
    auto tex = std::make_unique<Texture>();
    tex->key = key;
    bool ok = memoryLoader_ ? memoryLoader_(bytes, *tex) : readPngSizeFromMemory(bytes, *tex);
    if (!ok) {
        failed_[key] = true;
        log(LogPriority::error, "engine", "cannot decode embedded image \"" + key + "\"");
        return nullptr;
    }
    Texture* raw = tex.get();
    textures_[key] = std::move(tex);
    return raw;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::setLoader(Loader loader) {
    loader_ = std::move(loader);
}
void TextureCache::setMemoryLoader(MemoryLoader loader) {
    memoryLoader_ = std::move(loader);
}

}  // namespace engine
