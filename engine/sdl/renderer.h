// SceneRenderer: draws a scene graph through one SDL_Renderer.
//
// The design canvas (origin bottom left, y up) is stretched over the whole
// output with exact fit; SDL's output has its origin at the top left. Every
// node is drawn with its full world transform: a sprite whose transform is a
// rotated rectangle goes through SDL_RenderCopyExF, one that is skewed (a
// rotated child of a non-uniformly scaled parent) through SDL_RenderGeometry,
// so what is drawn always matches the node's bounding box and hit test.
//
// Works the same on a window's renderer and on a software renderer that
// draws into a surface (screenshots, tests, benchmarks). GPU textures are
// made per renderer on first use and dropped as soon as the cache releases
// the texture; the pixels are not kept on the CPU side once uploaded (an
// image file or embedded image is decoded again if it is needed again).
//
// The images a frame needs that no renderer holds yet (a new scene's first
// frame) are decoded together on worker threads and then uploaded, in the
// order the frame draws them, on the calling thread; a failure is logged
// there, in that order, so what a run logs does not depend on the threads.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;
class Sprite;
class Label;
class ParticleSystem;
class ProgressTimer;
class Button;
class Scene;
struct Texture;
struct TransitionState;

/// A box drawn over the scene in output pixels (origin top left), with an
/// optional caption: the simulated advertising banners.
struct OverlayBox {
    SDL_Rect rect{};
    SDL_Color fill{255, 255, 255, 255};
    SDL_Color border{0, 0, 0, 255};
    std::string caption;
};

class SceneRenderer {
  public:
    /// Draws through `renderer`, which the caller keeps alive longer.
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    /// The output size in pixels (the current render target's; while a
    /// frame is drawn into the canvas rectangle, that rectangle's).
    SDL_Point outputSize() const;

    /// Where drawFrame shows the canvas on the output (a window's
    /// letterbox); nullopt (the default) is the whole output. The rest of
    /// the output is cleared to the backdrop colour.
    void setCanvas(std::optional<SDL_Rect> canvas) { canvas_ = canvas; }

    /// Sets the design size the scene is laid out in (768 × 1024).
    void setDesignSize(Size design) { design_ = design; }
    Size designSize() const { return design_; }

    /// Boxes drawn over every frame of every renderer, window and
    /// screenshots alike (asked each frame with the output size).
    using OverlaySource = std::function<std::vector<OverlayBox>(SDL_Point outputSize)>;
    static void setOverlaySource(OverlaySource source);

    /// One whole frame: the running scene, the outgoing picture of a running
    /// transition through its tiles, then the overlays. With `onlyIfChanged`
    /// nothing is drawn (and false returned) when everything the frame would
    /// draw is as it was in the last frame drawn that way: the same nodes
    /// with the same transforms, colours, images, texts and particles, the
    /// same overlays and output size, and no transition running.
    bool drawFrame(Scene* running, const TransitionState* transition, bool onlyIfChanged = false);
    /// Makes the next drawFrame draw even if nothing changed (the window's
    /// contents were lost, say).
    void invalidate() { signatureValid_ = false; }

    /// Clears the output to black.
    void clear();
    /// Draws the visible tree under `root` in drawing order.
    void drawTree(Node* root);
    /// Draws one node on its own (no children), as drawTree would.
    void drawNode(Node* node);

    /// Draws the outgoing scene of `transition` cut into tiles at their
    /// fade. The outgoing scene is frozen, so its picture is drawn once per
    /// transition into a target texture and reused.
    void drawTransitionTiles(const TransitionState& transition);

    void drawOverlay(const OverlayBox& box);

    /// Ends the frame: forgets label textures that were not drawn in it.
    void finishFrame();

    /// Reads the whole output as RGBA8 rows, top to bottom.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the output to a PNG file, compressed for speed rather than
    /// size; false (and a log line naming the file) on failure.
    bool savePng(const std::string& path);

    /// The SDL texture for a cache texture (uploaded on first use), or
    /// nullptr when it has no pixels.
    SDL_Texture* textureFor(Texture* texture);

  private:
    struct Uploaded {
        std::weak_ptr<void> owner;
        const void* ownerAddress = nullptr;
        SDL_Texture* texture = nullptr;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0;
    };

    AffineTransform worldToOutput() const;
    Uint32 textureFormat();
    bool isUploaded(const Texture* texture) const;
    /// Makes the SDL texture for `texture` from `surface` (taken; nullptr
    /// when decoding failed, which is logged once).
    SDL_Texture* upload(Texture* texture, SDL_Surface* surface);
    void forget(Texture* texture);
    /// Decodes, in parallel, the images of `order` that are not uploaded.
    void prefetch(const std::vector<Node*>& order);
    void buildSignature(const std::vector<Node*>& order, const std::vector<OverlayBox>& overlays);
    void drawOne(Node* node);
    void drawSprite(Sprite* sprite);
    void drawLabel(Label* label);
    void drawParticles(ParticleSystem* system);
    void drawProgress(ProgressTimer* timer);
    void drawButton(Button* button);
    /// Draws `src` (texture pixels, origin top left) of `texture` over the
    /// rectangle `local` (node space, origin bottom left) under `toOutput`.
    void drawQuad(SDL_Texture* texture, const SDL_Rect& src, const Rect& local,
                  const AffineTransform& toOutput, Color3B color, int alpha, SDL_BlendMode blend);
    TextTexture* textFor(Label* label);
    void dropOutgoing();

    SDL_Renderer* renderer_;
    Size design_{768, 1024};
    std::optional<SDL_Rect> canvas_;
    bool inCanvas_ = false;
    /// Design space to output pixels, fixed for the duration of a draw.
    AffineTransform toOutput_;
    std::unordered_map<Texture*, Uploaded> uploaded_;
    std::map<std::string, TextTexture> texts_;
    uint64_t frame_ = 0;
    SDL_Texture* outgoing_ = nullptr;
    const Scene* outgoingScene_ = nullptr;
    SDL_Point outgoingSize_{0, 0};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Uint32 format_ = 0;
    /// 0 not yet asked, 1 SDL's software renderer, 2 any other.
    int software_ = 0;
    bool isSoftware();
    uint64_t prefetched_ = ~uint64_t(0);
    int releaseListener_ = 0;
    std::vector<uint32_t> signature_;
    std::vector<uint32_t> lastSignature_;
    bool signatureValid_ = false;
    std::vector<uint8_t> frameCopy_;
    std::vector<SDL_Vertex> quadVertices_;  ///< a skewed quad, maybe cut in a grid
    std::vector<int> quadIndices_;
};

/// Makes the texture cache decode pixels with SDL_image (PNG and the other
/// formats it reads), so the renderer has something to upload. With
/// `filesToo` false only in-memory images (textures embedded in particle
/// plists) are decoded at load; image files are then decoded from their path
/// the first time they are drawn (in parallel, see above), which keeps runs
/// from decoding every picture on the thread that builds a scene.
void installSdlImageLoaders(bool filesToo = true);

/// Writes RGBA8 rows (top to bottom) as a PNG at a fast zlib level; false
/// when the file cannot be written.
bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine
