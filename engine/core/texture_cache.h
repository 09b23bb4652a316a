// The texture cache: each image file is read once and shared by every sprite
// that names it.
//
// The headless core needs only an image's size in pixels, which it reads from
// the PNG header (or a TIFF's image directory). A backend that draws installs an image loader that
// also decodes the pixels, and may hang its own GPU object on each entry through `backendData`; the
// core never looks inside either.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
    /// point at a texture must be gone first.
    void removeAllTextures();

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
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::map<std::string, bool> failed_;
    Loader loader_;
    MemoryLoader memoryLoader_;
};

}  // namespace engine
