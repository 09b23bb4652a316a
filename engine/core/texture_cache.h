// The texture cache: each image file is read once and shared by every sprite
// that names it.
//
// The headless core needs only an image's size in pixels, which it reads from
// the PNG header (or a TIFF's image directory). A backend that draws installs an image loader that
// also decodes the pixels, and may hang its own GPU object on each entry through `backendData`; the
// core never looks inside either.
//
// Memory: an entry, once made, lives until removeAllTextures, so the size of
// every image stays known (hit boxes, dumps). What can go is its pixels and
// the backend's copies of them. Nodes that show a texture hold it through a
// TextureRef; a texture without such a user is released when a scene
// replacement has taken effect (releaseUnused), and whenever the pixels held
// pass the byte budget the least recently drawn unused ones go first. A
// texture in use is never released, however far over budget.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One decoded (or at least measured) image.
struct Texture {
    std::string key;   ///< the name the game used ("piece_3.png")
    std::string path;  ///< the resolved file path (empty for in-memory images)
    int width = 0;
    int height = 0;
    /// RGBA8 pixels, rows top to bottom; empty unless the loader decodes.
    std::vector<uint8_t> pixels;
    /// Free for the drawing backend (a GPU texture, a surface).
    std::shared_ptr<void> backendData;
    /// The encoded image of an in-memory texture, kept so that its pixels
    /// can be decoded again after a release.
    std::vector<uint8_t> encoded;
    /// Live nodes showing this image (see TextureRef).
    int users = 0;
    /// Whether pixels or backend copies are held (counted in the budget).
    bool resident = false;
    /// Stamp of the last draw, for least-recently-used release.
    uint64_t lastUsed = 0;

    size_t byteSize() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};

/// A node's hold on a texture: while one exists the texture is not released.
class TextureRef {
  public:
    TextureRef() = default;
    explicit TextureRef(Texture* texture) : texture_(texture) {
        if (texture_) ++texture_->users;
    }
    TextureRef(const TextureRef& other) : TextureRef(other.texture_) {}
    TextureRef(TextureRef&& other) noexcept : texture_(other.texture_) { other.texture_ = nullptr; }
    TextureRef& operator=(TextureRef other) noexcept {
        std::swap(texture_, other.texture_);
        return *this;
    }
    ~TextureRef() {
        if (texture_) --texture_->users;
    }
    Texture* get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    Texture* operator->() const { return texture_; }

  private:
    Texture* texture_ = nullptr;
};

/// Image file name → Texture, decode-once.
class TextureCache {
  public:
    /// Fills `out.width`, `out.height` (and, if it wants, `out.pixels`) from
    /// the file at `path`, or from `bytes` for in-memory images; false when
    /// the data is missing or not an image.
    using Loader = std::function<bool(const std::string& path, Texture& out)>;
    using MemoryLoader = std::function<bool(const std::vector<uint8_t>& bytes, Texture& out)>;

    static TextureCache* getInstance();

    /// The texture for `file` (resolved against the asset folder), loading it
    /// on first use. nullptr when the file is missing or undecodable: that is
    /// logged once per file name, naming the file.
    Texture* addImage(const std::string& file);
    /// An image held in memory (PNG or TIFF bytes), cached under `key`.
    Texture* addImageData(const std::string& key, const std::vector<uint8_t>& bytes);
    /// The cached texture for `key`, or nullptr; never loads.
    Texture* getTextureForKey(const std::string& key) const;
    /// Forgets every texture (and remembered failures). Sprites that still
    /// point at a texture must be gone first; an entry still held by a
    /// TextureRef is kept alive (unlisted) rather than left dangling.
    void removeAllTextures();

    // --- memory -------------------------------------------------------------
    /// Called by a backend once it holds pixels of `texture` (decoded or
    /// uploaded); may release other unused textures to stay in budget.
    void markResident(Texture* texture);
    /// Stamps `texture` as drawn now.
    void touch(Texture* texture) {
        if (texture) texture->lastUsed = ++useClock_;
    }
    /// Drops the pixels and backend copies of `texture` (its size stays).
    void release(Texture* texture);
    /// Releases every resident texture that no live node uses. The director
    /// calls it once a scene replacement has taken effect and the old scene
    /// is gone.
    void releaseUnused();
    /// Bytes of pixels held (width × height × 4 per resident texture).
    size_t residentBytes() const { return residentBytes_; }
    void setByteBudget(size_t bytes);
    /// Changes whenever a texture is added or released: while it stays the
    /// same, a backend that holds every texture a frame needs still does.
    uint64_t generation() const { return generation_; }
    /// Told about every release, so a backend can drop its copy at once.
    using ReleaseListener = std::function<void(Texture*)>;
    int addReleaseListener(ReleaseListener listener);
    void removeReleaseListener(int id);

    /// Replaces the loaders (nullptr restores the built-in size readers).
    void setLoader(Loader loader);
    void setMemoryLoader(MemoryLoader loader);

    /// The built-in readers: the size of a PNG from its IHDR chunk, or of a
    /// TIFF from its first image directory (particle plists embed either).
    static bool readImageSize(const std::string& path, Texture& out);
    static bool readImageSizeFromMemory(const std::vector<uint8_t>& bytes, Texture& out);
    static bool readPngSize(const std::string& path, Texture& out) {
        return readImageSize(path, out);
    }
    static bool readPngSizeFromMemory(const std::vector<uint8_t>& bytes, Texture& out) {
        return readImageSizeFromMemory(bytes, out);
    }

  private:
    /// Frees and forgets the orphans (textures the cache forgot while a node
    /// still held them) that nothing holds any more.
    void dropUnusedOrphans();
    void trimToBudget(const Texture* keep);

    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::vector<std::unique_ptr<Texture>> orphans_;
    std::map<int, ReleaseListener> listeners_;
    int nextListener_ = 1;
    size_t residentBytes_ = 0;
    size_t budget_ = size_t(64) << 20;
    uint64_t useClock_ = 0;
    uint64_t generation_ = 0;
    std::map<std::string, bool> failed_;
    Loader loader_;
    MemoryLoader memoryLoader_;
};

}  // namespace engine
