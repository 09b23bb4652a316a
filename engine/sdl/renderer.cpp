/*
 * Draws scene graphs through SDL's 2D renderer and can write the result as PNG. drawFrame takes
 * the nodes in drawing order, can skip the frame when its signature equals the last one, uploads
 * missing textures, then sends each node by its kind to a draw method, most of which end in
 * drawQuad. SDL textures are kept per engine Texture in uploaded_ and rendered texts in texts_; a
 * token held by the Texture shows whether an entry still belongs to it. toOutput_ maps world to
 * output coordinates and must be set before drawOne runs, as drawFrame, drawTree and drawNode do.
 * Transition tiles and overlays go on top, and finishFrame then drops what is no longer used.
 */
#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <unordered_set>

#include "engine/core/button.h"
#include "engine/core/director.h"
#include "engine/core/font.h"
#include "engine/core/label.h"
#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/progress_timer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/sdl/font_cache.h"
#include "engine/services/log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Each distinct text is logged once per process, so a problem that recurs every frame gives one
// line. The set has no lock, so decodeSurface, which runs on helper threads, must not call this.
void logOnce(const std::string& text) {
    static std::set<std::string> said;
    if (said.insert(text).second) log(LogPriority::warn, "renderer", text);
}

/// Decodes an image into RGBA8 rows, top to bottom.
bool surfaceToTexture(SDL_Surface* loaded, Texture& out) {
    // Takes ownership of `loaded`, which is freed whether or not the conversion works. Null is
    // what the SDL_image loaders return on failure, so callers can pass their result straight in.
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    // The cast comes first so that the product is computed in size_t and a large image does not
    // overflow int.
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because a surface's pitch may be larger than its width times 4,
    // while `out.pixels` has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4,
                  out.pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

SDL_FPoint toPoint(Vec2 p) {
    return {p.x, p.y};
}

// Rounds to the nearest byte: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are clamped first,
// since the cast would otherwise wrap them.
uint8_t unitToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

/// The texture format the renderer blits fastest: its first one with alpha.
Uint32 preferredFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 f = info.texture_formats[i];
            if (SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BITSPERPIXEL(f) == 32) return f;
        }
    }
    // Used when the query fails or the renderer lists no 32-bit format with alpha.
    return SDL_PIXELFORMAT_ARGB8888;
}

// SDL's software renderer interpolates texture coordinates in 32-bit
// integers: a triangle's area (in its half-pixel units) times a texel
// coordinate must stay below 2^31, or it reads outside the texture. A quad
// large for its texture (a skewed sprite on a big frame, a huge particle) is
// therefore cut into a grid of smaller ones, with room to spare.
constexpr double kTexelAreaBudget = double(1 << 30);
// Bounds the cost of one quad: at most 257 x 257 vertices and 393216 indices.
constexpr int kMaxGridSide = 256;

/// Appends the quad with corners top left, top right, bottom left, bottom
/// right (texture coordinates uv0 at the top left, uv1 at the bottom right)
/// as triangles. False, and nothing appended, for a quad that is not finite
/// or too large for any grid.
bool appendQuad(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices,
                const SDL_FPoint (&corner)[4], SDL_Color c, SDL_FPoint uv0, SDL_FPoint uv1,
                int textureExtent) {
    for (const SDL_FPoint& p : corner)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Two edges from the top left corner span the quad as a parallelogram, and their cross product
    // is its area. The sums are done in double because the products can be far larger than float
    // holds exactly.
    const double ux = corner[1].x - corner[0].x, uy = corner[1].y - corner[0].y;
    const double vx = corner[2].x - corner[0].x, vy = corner[2].y - corner[0].y;
    // The factor 4 turns square pixels into square half-pixels. A 2000 x 2000 quad with a texture
    // extent of 1024 needs 4000000 * 4 * 1024 / 2^30, about 15.3 times the budget.
    const double need = std::fabs(ux * vy - uy * vx) * 4.0 * textureExtent / kTexelAreaBudget;
    // The vectors may already hold other quads, as they do for particles, so indices must start
    // from the current vertex count.
    const int base = static_cast<int>(vertices.size());
    if (need <= 1) {
        // Vertices go in as top left, top right, bottom left, bottom right. The two triangles 0 1
        // 2 and 2 1 3 share the edge from top right to bottom left, so they meet without a gap.
        vertices.push_back({corner[0], c, uv0});
        vertices.push_back({corner[1], c, {uv1.x, uv0.y}});
        vertices.push_back({corner[2], c, {uv0.x, uv1.y}});
        vertices.push_back({corner[3], c, uv1});
        for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
        return true;
    }
    // A grid of n x n cells divides the area by n squared, so n is the root rounded up: 15.3 gives
    // 4, and each of the 16 cells then uses about 0.95 of the budget. The limit is tested while
    // this is still a double, because a huge value would not fit the int.
    const double side = std::ceil(std::sqrt(need));
    if (side > kMaxGridSide) return false;
    const int n = static_cast<int>(side);
    // Lays out (n + 1) x (n + 1) shared vertices row by row from the top. Neighbouring cells use
    // the same vertices, so no seam can open between them.
    for (int j = 0; j <= n; ++j) {
        const float fv = static_cast<float>(j) / n;
        for (int i = 0; i <= n; ++i) {
            const float fu = static_cast<float>(i) / n;
            // Bilinear between the four corners, so the outer edges are the
            // quad's own.
            auto mix = [&](float a, float b, float d, float e) {
                return (a * (1 - fu) + b * fu) * (1 - fv) + (d * (1 - fu) + e * fu) * fv;
            };
            SDL_FPoint at{mix(corner[0].x, corner[1].x, corner[2].x, corner[3].x),
                          mix(corner[0].y, corner[1].y, corner[2].y, corner[3].y)};
            SDL_FPoint uv{uv0.x + (uv1.x - uv0.x) * fu, uv0.y + (uv1.y - uv0.y) * fv};
            vertices.push_back({at, c, uv});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Each vertex row holds n + 1 entries. With n = 4, cell j = 1, i = 2 has its corners
            // at base + 7, 8, 12 and 13.
            const int tl = base + j * (n + 1) + i, tr = tl + 1, bl = tl + n + 1, br = bl + 1;
            for (int k : {tl, tr, bl, bl, tr, br}) indices.push_back(k);
        }
    }
    return true;
}

// The longer side in texels, the worst case for appendQuad's budget. Without a texture it is 0,
// which makes the need 0 and leaves the quad in one piece.
int textureExtent(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return std::max(w, h);
}

// Kept in a function-local static, so it exists from first use and is shared by all SceneRenderer
// objects.
SceneRenderer::OverlaySource& overlaySource() {
    static SceneRenderer::OverlaySource source;
    return source;
}

}  // namespace

// drawFrame tests the source before calling it, so setting an empty one turns overlays off.
void SceneRenderer::setOverlaySource(OverlaySource source) {
    overlaySource() = std::move(source);
}

// With `filesToo` false the cache's file loader stays as it was and only images held in memory are
// decoded here.
void installSdlImageLoaders(bool filesToo) {
    if (filesToo) {
        TextureCache::getInstance()->setLoader([](const std::string& path, Texture& out) {
            return surfaceToTexture(IMG_Load(path.c_str()), out);
        });
    }
    TextureCache::getInstance()->setMemoryLoader(
        [](const std::vector<uint8_t>& bytes, Texture& out) {
            if (bytes.empty()) return false;
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            // The 1 makes IMG_Load_RW close `rw` on success and on failure, so it is not closed
            // here. The bytes are read in place and need to live only until the decode returns.
            return rw && surfaceToTexture(IMG_Load_RW(rw, 1), out);
        });
}

// The listener captures `this`, which is why the destructor removes it. Through it, a texture
// released by the cache loses its SDL copy at once.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    releaseListener_ =
        TextureCache::getInstance()->addReleaseListener([this](Texture* t) { forget(t); });
}

// The SDL renderer is not owned and must still exist here, because its textures are destroyed
// through it. A null texture in either map is a remembered failure, with nothing to free.
SceneRenderer::~SceneRenderer() {
    TextureCache::getInstance()->removeReleaseListener(releaseListener_);
    for (auto& [texture, entry] : uploaded_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, text] : texts_)
        if (text.texture) SDL_DestroyTexture(text.texture);
    dropOutgoing();
}

// With a render target set, SDL reports the target's size, and that wins over the canvas. This
// lets drawTree fill the outgoing picture of a transition while a canvas frame is being drawn.
SDL_Point SceneRenderer::outputSize() const {
    if (inCanvas_ && canvas_ && !SDL_GetRenderTarget(renderer_)) return {canvas_->w, canvas_->h};
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
    return size;
}

// World y points up and output y down, so y is negated and shifted by the output height. With a
// design of 800 x 600 on 1600 x 1200, world (100, 50) lands at (200, 1100). A design side that is
// not positive counts as scale 1.
AffineTransform SceneRenderer::worldToOutput() const {
    SDL_Point out = outputSize();
    float sx = design_.width > 0 ? out.x / design_.width : 1.0f;
    float sy = design_.height > 0 ? out.y / design_.height : 1.0f;
    AffineTransform t;
    t.a = sx;
    t.d = -sy;
    t.ty = static_cast<float>(out.y);
    return t;
}

// Returns false only when `onlyIfChanged` is set and the frame equals the last signed one. In that
// case nothing is drawn and finishFrame does not run, so cached texts do not age. A null `running`
// still gives a cleared frame with overlays.
bool SceneRenderer::drawFrame(Scene* running, const TransitionState* transition,
                              bool onlyIfChanged) {
    // From here the output is the canvas (see outputSize).
    inCanvas_ = canvas_.has_value();
    // Must follow the line above, since the transform is built from outputSize. buildSignature and
    // drawOne both read it.
    toOutput_ = worldToOutput();
    // Collected once, so the signature, the prefetch and the drawing see the same nodes in the
    // same order.
    std::vector<Node*> order;
    if (running) order = collectDrawingOrder(running, false);
    std::vector<OverlayBox> overlays;
    if (overlaySource()) overlays = overlaySource()(outputSize());
    const bool transitioning = transition && transition->outgoing;
    if (onlyIfChanged) {
        buildSignature(order, overlays);
        // A frame with a transition is drawn even when the signatures match, because the fade's
        // progress is not part of them.
        if (signatureValid_ && !transitioning && signature_ == lastSignature_) {
            inCanvas_ = false;
            return false;
        }
        // Swapping keeps the capacity of both vectors, so steady frames need no new memory;
        // buildSignature clears the one it fills.
        lastSignature_.swap(signature_);
        // The frame after a transition differs from its last one in the
        // tiles, which the signature does not describe.
        signatureValid_ = !transitioning;
    }
    // Comes after the comparison, so an unchanged frame decodes nothing.
    prefetch(order);
    // SDL's clear ignores the viewport, so the bars around a canvas turn black as well.
    clear();
    // The viewport both places the canvas and clips to it, so nodes that
    // reach past the canvas's edge stay out of the bars.
    if (canvas_) SDL_RenderSetViewport(renderer_, &*canvas_);
    for (Node* node : order) drawOne(node);
    if (transitioning)
        drawTransitionTiles(*transition);
    else
        dropOutgoing();
    // Overlay boxes are drawn last, over the tiles, and while the canvas viewport is still set, so
    // their coordinates count from the canvas corner.
    for (const OverlayBox& box : overlays) drawOverlay(box);
    // Puts the viewport back to the whole output and ends the canvas view of outputSize, so that a
    // later readPixels covers the bars too.
    if (inCanvas_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        inCanvas_ = false;
    }
    finishFrame();
    return true;
}

namespace {

/// Appends what decides a frame's pixels, as words, for an exact compare.
struct Signer {
    // Refers to the caller's vector, so the words go straight into signature_ and its capacity is
    // reused.
    std::vector<uint32_t>& out;
    void word(uint32_t v) { out.push_back(v); }
    void number(float v) {
        // The bits are compared, not the values. A NaN thus equals itself and does not force a
        // redraw each frame, while 0 and -0 count as different, which costs at most one extra
        // frame.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
    }
    void pointer(const void* p) {
        // Written as two words whatever the pointer size. The value is widened to 64 bits before
        // the shift, because shifting a 32-bit integer by 32 is undefined.
        auto v = reinterpret_cast<uintptr_t>(p);
        out.push_back(static_cast<uint32_t>(v));
        out.push_back(static_cast<uint32_t>(uint64_t(v) >> 32));
    }
    void text(const std::string& s) {
        // The length goes first so that two texts in a row cannot be confused: "ab", "c" differs
        // from "a", "bc". The bytes follow four to a word, the last one padded with zeros, so
        // "hello" takes the length 5 and two words.
        word(static_cast<uint32_t>(s.size()));
        for (size_t i = 0; i < s.size(); i += 4) {
            uint32_t v = 0;
            std::memcpy(&v, s.data() + i, std::min<size_t>(4, s.size() - i));
            word(v);
        }
    }
    void rect(const Rect& r) {
        number(r.origin.x);
        number(r.origin.y);
        number(r.size.width);
        number(r.size.height);
    }
    void node(Node* n, const AffineTransform& toOutput) {
        // The world transform includes the node's ancestors, so moving a parent changes the
        // signature of each drawn child.
        AffineTransform t = toOutput * n->getNodeToWorldTransform();
        for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) number(v);
        Color3B c = n->getColor();
        // One byte per channel with red lowest: (1, 2, 3) gives 0x030201.
        word(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16);
        word(static_cast<uint32_t>(n->getOpacity()));
        number(n->getContentSize().width);
        number(n->getContentSize().height);
    }
};

}  // namespace

// Writes what the draw methods read, in drawing order, so a change of order alone also counts as a
// change. Each record starts with a number for its kind. A property that a draw method newly
// depends on must be added here, or a change of it would not cause a redraw.
void SceneRenderer::buildSignature(const std::vector<Node*>& order,
                                   const std::vector<OverlayBox>& overlays) {
    signature_.clear();
    Signer sign{signature_};
    SDL_Point out = outputSize();
    sign.word(static_cast<uint32_t>(out.x));
    sign.word(static_cast<uint32_t>(out.y));
    // The whole output is signed beside the canvas, because the bars can change size while the
    // canvas stays the same.
    int whole[2] = {0, 0};
    SDL_GetRendererOutputSize(renderer_, &whole[0], &whole[1]);
    SDL_Rect canvas = canvas_.value_or(SDL_Rect{0, 0, 0, 0});
    for (int v : {whole[0], whole[1], canvas.x, canvas.y, canvas.w, canvas.h})
        sign.word(static_cast<uint32_t>(v));
    sign.number(design_.width);
    sign.number(design_.height);
    for (Node* node : order) {
        std::string_view kind = node->kind();
        if (kind == "sprite") {
            auto* sprite = static_cast<Sprite*>(node);
            sign.word(1);
            sign.pointer(sprite->getTexture());
            sign.rect(sprite->getTextureRect());
        } else if (kind == "button") {
            sign.word(2);
            sign.pointer(static_cast<Button*>(node)->getCurrentTexture());
        } else if (kind == "label") {
            auto* label = static_cast<Label*>(node);
            sign.word(3);
            sign.text(label->getString());
            sign.text(label->getFontPath());
            sign.number(label->getFontSize());
        } else if (kind == "particles") {
            auto* system = static_cast<ParticleSystem*>(node);
            sign.word(4);
            sign.pointer(system->getTexture());
            sign.word(static_cast<uint32_t>(system->getBlendFunc().dst));
            // The count comes before the particles, so the end of the list is fixed and the words
            // after it cannot be read as another particle.
            sign.word(static_cast<uint32_t>(system->getParticles().size()));
            for (const Particle& p : system->getParticles()) {
                for (float v : {p.position.x, p.position.y, p.size, p.rotation, p.color.r,
                                p.color.g, p.color.b, p.color.a})
                    sign.number(v);
            }
        } else if (kind == "progress") {
            auto* timer = static_cast<ProgressTimer*>(node);
            sign.word(5);
            sign.rect(timer->getShownFraction());
            if (Sprite* sprite = timer->getSprite()) {
                sign.pointer(sprite->getTexture());
                sign.rect(sprite->getTextureRect());
                // The identity is enough here: drawProgress places the picture with the timer's
                // transform, which is signed below, and takes size, colour and opacity from the
                // sprite.
                sign.node(sprite, AffineTransform());
            }
        } else {
            continue;  // draws nothing of its own
        }
        sign.node(node, toOutput_);
    }
    for (const OverlayBox& box : overlays) {
        sign.word(6);
        for (int v : {box.rect.x, box.rect.y, box.rect.w, box.rect.h})
            sign.word(static_cast<uint32_t>(v));
        for (SDL_Color c : {box.fill, box.border})
            sign.word(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 |
                      uint32_t(c.a) << 24);
        sign.text(box.caption);
    }
}

void SceneRenderer::clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

// Adds a tree to whatever is already on the current target: it neither clears, prefetches nor ends
// a frame. The transform is worked out anew because the target may have changed since the last
// call.
void SceneRenderer::drawTree(Node* root) {
    if (!root) return;
    toOutput_ = worldToOutput();
    for (Node* node : collectDrawingOrder(root, false)) drawOne(node);
}

void SceneRenderer::drawNode(Node* node) {
    toOutput_ = worldToOutput();
    drawOne(node);
}

// Expects toOutput_ to fit the current target. The casts are unchecked, so a kind string must
// belong to the class it is cast to here; a new kind also needs its case in buildSignature and, if
// it has a texture, in prefetch.
void SceneRenderer::drawOne(Node* node) {
    // Kinds are fixed strings of the core node classes; anything else
    // (layers, scenes, plain nodes) has nothing of its own to draw.
    std::string_view kind = node->kind();
    if (kind == "sprite")
        drawSprite(static_cast<Sprite*>(node));
    else if (kind == "label")
        drawLabel(static_cast<Label*>(node));
    else if (kind == "particles")
        drawParticles(static_cast<ParticleSystem*>(node));
    else if (kind == "progress")
        drawProgress(static_cast<ProgressTimer*>(node));
    else if (kind == "button")
        drawButton(static_cast<Button*>(node));
}

namespace {

/// The pixels of `texture` in `format`: from the pixels it holds, else
/// decoded from its file or its embedded image. nullptr when there is
/// nothing to decode or the result does not have the size the cache
/// measured. Touches nothing shared, so it may run on any thread.
SDL_Surface* decodeSurface(const Texture& texture, Uint32 format) {
    // Held pixels come first, then the file, then the embedded image. The caller owns the surface
    // it gets back.
    SDL_Surface* loaded = nullptr;
    if (!texture.pixels.empty()) {
        // The surface made next reads width x height x 4 bytes, so a buffer of any other size is
        // refused.
        if (texture.pixels.size() != texture.byteSize() || texture.width <= 0) return nullptr;
        // Wraps the pixels without copying them, and freeing this surface leaves them alone. The
        // const_cast is needed by SDL's signature; the pixels are only read for the conversion
        // below.
        loaded = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels.data()),
                                                    texture.width, texture.height, 32,
                                                    texture.width * 4, SDL_PIXELFORMAT_RGBA32);
    } else if (!texture.path.empty()) {
        loaded = IMG_Load(texture.path.c_str());
    } else if (!texture.encoded.empty()) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(texture.encoded.data(), static_cast<int>(texture.encoded.size()));
        loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    }
    if (!loaded) return nullptr;
    SDL_Surface* converted = nullptr;
    // Draw methods work out source boxes from the Texture's width and height, so an image of
    // another size would be cut in the wrong places.
    if (loaded->w == texture.width && loaded->h == texture.height)
        converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

}  // namespace

bool SceneRenderer::isSoftware() {
    // 0 means not asked yet, 1 software and 2 anything else, a failed query included. The renderer
    // does not change its kind, so one query is enough.
    if (software_ == 0) {
        SDL_RendererInfo info;
        software_ =
            SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0
                ? 1
                : 2;
    }
    return software_ == 1;
}

Uint32 SceneRenderer::textureFormat() {
    // 0 is SDL's unknown format and serves as "not asked yet".
    if (format_ == 0) format_ = preferredFormat(renderer_);
    return format_;
}

namespace {
// The weak owner tells a live entry from one whose texture was dropped and
// whose address came back for another image.
template <typename Entry>
bool stillValid(const Entry& entry, const Texture* texture) {
    // A new Texture at a reused address has no token or a different one, so the address test
    // fails. If the token's own address was reused as well, the old weak owner has expired and the
    // last test fails.
    return texture->backendData && entry.ownerAddress == texture->backendData.get() &&
           !entry.owner.expired();
}
}  // namespace

// Also true for an entry that records a failure, so prefetch does not decode that image again. The
// const_cast only serves the lookup by key.
bool SceneRenderer::isUploaded(const Texture* texture) const {
    auto it = uploaded_.find(const_cast<Texture*>(texture));
    return it != uploaded_.end() && stillValid(it->second, texture);
}

// Uses the pointer only as a key and does not read the Texture, so its content does not matter
// when the cache releases it. An unknown texture is ignored.
void SceneRenderer::forget(Texture* texture) {
    auto it = uploaded_.find(texture);
    if (it == uploaded_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    uploaded_.erase(it);
}

// Gives the SDL copy of a texture, made on first use by decoding on the calling thread. Null means
// there is no texture or its upload failed, and the callers then skip the node or, for particles,
// draw plain quads.
SDL_Texture* SceneRenderer::textureFor(Texture* texture) {
    if (!texture) return nullptr;
    // Reported on hits as well as misses, so the cache hears of each use and not just of uploads.
    TextureCache::getInstance()->touch(texture);
    auto it = uploaded_.find(texture);
    if (it != uploaded_.end() && stillValid(it->second, texture)) return it->second.texture;
    return upload(texture, decodeSurface(*texture, textureFormat()));
}

// Takes ownership of `surface`; null stands for a failed decode. Any older entry is dropped first,
// so its SDL texture does not leak. It uses the renderer and the maps, so prefetch calls it on its
// own thread after the helpers have ended.
SDL_Texture* SceneRenderer::upload(Texture* texture, SDL_Surface* surface) {
    forget(texture);
    // The char holds no data. It is a token whose lifetime is tied to the Texture through the
    // shared pointer, so the weak copy in the entry expires when the last holder lets go.
    if (!texture->backendData) texture->backendData = std::make_shared<char>(0);
    // A failure is remembered too, so it is neither retried nor logged again
    // every frame.
    Uploaded& entry = uploaded_[texture];
    entry.owner = texture->backendData;
    entry.ownerAddress = texture->backendData.get();
    if (!surface) {
        logOnce("no pixels to draw for " + (texture->path.empty() ? texture->key : texture->path));
        // The entry stays with a null texture, which textureFor then returns without decoding
        // again.
        return nullptr;
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, surface->format->format,
                                          SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!made) {
        logOnce("cannot make a texture for " + texture->key + ": " + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The surface and the texture share one format, so the rows go over as they are. SDL copies
    // them, which is why the surface can be freed right after.
    const bool filled = SDL_UpdateTexture(made, nullptr, surface->pixels, surface->pitch) == 0;
    SDL_FreeSurface(surface);
    if (!filled) {
        logOnce("cannot fill the texture for " + texture->key + ": " + SDL_GetError());
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Set only once the texture is filled, so the error paths above cannot leave a destroyed
    // texture in the map.
    entry.texture = made;
    // What can be decoded again is not also kept on the CPU side.
    if (!texture->path.empty() || !texture->encoded.empty())
        std::vector<uint8_t>().swap(texture->pixels);
    // Last: staying in budget may release other textures (never this one).
    TextureCache::getInstance()->markResident(texture);
    // Returns the local pointer and not `entry`: the call above can reach forget through the
    // release listener, which changes uploaded_.
    return made;
}

// Decodes the textures a frame will need on several threads, then uploads them on this one. It
// only saves time: whatever it leaves out is decoded by textureFor while drawing.
void SceneRenderer::prefetch(const std::vector<Node*>& order) {
    // Nothing new in the cache since the last look: a frame of the same
    // scenes finds everything uploaded (and textureFor covers the rest).
    const uint64_t generation = TextureCache::getInstance()->generation();
    if (generation == prefetched_) return;
    prefetched_ = generation;
    std::vector<Texture*> wanted;
    // Many nodes can share one texture; the set keeps it from being decoded twice.
    std::unordered_set<Texture*> seen;
    auto want = [&](Texture* t) {
        if (t && !isUploaded(t) && seen.insert(t).second) wanted.push_back(t);
    };
    for (Node* node : order) {
        std::string_view kind = node->kind();
        if (kind == "sprite") {
            want(static_cast<Sprite*>(node)->getTexture());
        } else if (kind == "button") {
            want(static_cast<Button*>(node)->getCurrentTexture());
        } else if (kind == "particles") {
            auto* system = static_cast<ParticleSystem*>(node);
            // drawParticles returns early without particles, so the texture is not needed yet.
            if (!system->getParticles().empty()) want(system->getTexture());
        } else if (kind == "progress") {
            if (Sprite* sprite = static_cast<ProgressTimer*>(node)->getSprite())
                want(sprite->getTexture());
        }
    }
    if (wanted.size() < 2) return;  // textureFor decodes a lone one in place
    // SDL_image sets up its decoders on first use; do that here, once, not
    // from several threads at a time.
    static const bool imageInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF), true);
    (void)imageInit;
    // Fetched before the threads start, because the helpers must not touch the renderer or the
    // cached format_.
    const Uint32 format = textureFormat();
    // One slot per texture, sized up front. Each index is written by one thread, so the vector
    // needs no lock.
    std::vector<SDL_Surface*> decoded(wanted.size(), nullptr);
    // fetch_add hands each index to exactly one thread, and a thread held up by a large image
    // simply takes fewer.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < wanted.size();)
            decoded[i] = decodeSurface(*wanted[i], format);
    };
    // hardware_concurrency may return 0 when it does not know, hence the floor of 1.
    size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // One less than the threads wanted, as this thread decodes too. Five images on 16 cores give
    // min(16, 8, 5) - 1 = 4 helpers; a single core gives none.
    size_t helpers = std::min({cores, size_t(8), wanted.size()}) - 1;
    // SDL threads, not std::thread: a failed decode sets SDL's error text,
    // which SDL keeps per thread and frees only when one of its own threads
    // ends.
    auto run = [](void* data) -> int {
        (*static_cast<decltype(work)*>(data))();
        return 0;
    };
    std::vector<SDL_Thread*> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        if (SDL_Thread* t = SDL_CreateThread(run, "decode", &work)) threads.push_back(t);
    }
    // Runs until no index is left, so all images get decoded even if no helper could be started.
    work();
    // The helpers use `work`, `next` and `decoded` on this stack frame, so they must end before
    // the results are read and before the function returns.
    for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
    // Uploads happen here because an SDL renderer must be used from one thread. A null surface is
    // passed on too, so that the failure is recorded.
    for (size_t i = 0; i < wanted.size(); ++i) upload(wanted[i], decoded[i]);
}

// Draws the texels `src`, counted from the top left, over the box `local`, given in node space
// with y up. It has three paths: triangles for skewed boxes and for resampled ones in software, a
// plain copy for upright boxes, and a turned or flipped copy for the rest.
void SceneRenderer::drawQuad(SDL_Texture* texture, const SDL_Rect& src, const Rect& local,
                             const AffineTransform& toOutput, Color3B color, int alpha,
                             SDL_BlendMode blend) {
    if (!texture || alpha <= 0 || src.w <= 0 || src.h <= 0) return;
    // Node space has y up, so the top edge of the image is at the box's largest y.
    Vec2 topLeft = toOutput.apply({local.getMinX(), local.getMaxY()});
    Vec2 topRight = toOutput.apply({local.getMaxX(), local.getMaxY()});
    Vec2 bottomLeft = toOutput.apply({local.getMinX(), local.getMinY()});
    Vec2 u = topRight - topLeft;    // the texture's x axis on the output
    Vec2 v = bottomLeft - topLeft;  // its y axis (downwards in the image)
    float lu = std::sqrt(u.x * u.x + u.y * u.y);
    float lv = std::sqrt(v.x * v.x + v.y * v.y);
    // Drops boxes squeezed to nothing, which have no direction to divide by or turn to. The
    // negated form also rejects NaN, for which each comparison is false.
    if (!(lu > 1e-4f) || !(lv > 1e-4f)) return;

    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
    SDL_SetTextureBlendMode(texture, blend);

    // The dot product over both lengths is the cosine of the angle between the axes, so the limit
    // does not depend on the size of the box.
    float dot = u.x * v.x + u.y * v.y;
    const bool skewed = std::fabs(dot) > 1e-4f * lu * lv;
    // SDL's software renderer cuts a copied box to whole pixels, each box
    // on its own, so two resampled pieces that meet along a cut can open a
    // one-pixel gap between them. Triangles sample every pixel at its
    // centre, as a GPU does; a box copied texel for texel keeps the blit.
    const bool resampled = std::fabs(lu - static_cast<float>(src.w)) > 1e-3f ||
                           std::fabs(lv - static_cast<float>(src.h)) > 1e-3f || u.y != 0 ||
                           u.x <= 0 || v.y <= 0;
    if (skewed || (resampled && isSoftware())) {
        // Skewed (only triangles can show it), or resampled in software.
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // An affine transform keeps opposite edges parallel, so the fourth corner follows from the
        // other three.
        Vec2 bottomRight = topRight + v;
        // Geometry takes texture coordinates from 0 to 1: texels 32 to 96 of a texture 128 wide
        // become 0.25 to 0.75.
        float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
        float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
        // Triangles take their tint from the vertices, not the texture mods.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_Color c{color.r, color.g, color.b, static_cast<Uint8>(std::clamp(alpha, 0, 255))};
        const SDL_FPoint corners[4] = {toPoint(topLeft), toPoint(topRight), toPoint(bottomLeft),
                                       toPoint(bottomRight)};
        quadVertices_.clear();
        quadIndices_.clear();
        if (!appendQuad(quadVertices_, quadIndices_, corners, c, {u0, v0}, {u1, v1},
                        std::max(tw, th)))
            return;
        SDL_RenderGeometry(renderer_, texture, quadVertices_.data(),
                           static_cast<int>(quadVertices_.size()), quadIndices_.data(),
                           static_cast<int>(quadIndices_.size()));
        return;
    }
    // With y down, an unmirrored box has its v axis clockwise from u and a positive cross product.
    // A box mirrored left to right has u = (-1, 0) and v = (0, 1), which gives -1; the copy below
    // then flips it vertically and turns it by 180 degrees, which is the same picture.
    bool mirrored = u.x * v.y - u.y * v.x < 0;
    // Most sprites are not turned; they skip the trigonometry.
    float angle = (u.y == 0 && u.x > 0) ? 0.0f : std::atan2(u.y, u.x) * 180.0f / kPi;
    // SDL turns a copy about the middle of `dst`, so the unturned box is placed around the quad's
    // own centre. With topLeft (100, 100), u (0, 40) and v (-20, 0) the centre is (90, 120), `dst`
    // starts at (70, 110) with size 40 x 20, and the angle is 90.
    Vec2 centre = topLeft + (u + v) * 0.5f;
    SDL_FRect dst{centre.x - lu * 0.5f, centre.y - lv * 0.5f, lu, lv};
    if (!mirrored && std::fabs(angle) < 1e-3f)
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SceneRenderer::drawSprite(Sprite* sprite) {
    Texture* texture = sprite->getTexture();
    SDL_Texture* sdlTexture = textureFor(texture);
    if (!sdlTexture) return;
    // The row count is turned round below: in a texture 100 high, a rect at y 10 with height 20
    // starts at source row 100 - 30 = 70.
    Rect r = sprite->getTextureRect();
    // An empty rect stands for the whole texture. `texture` cannot be null here, since textureFor
    // would have returned null.
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect(0, 0, texture->width, texture->height);
    // Texture rects count rows from the bottom; SDL counts them from the top.
    SDL_Rect src{static_cast<int>(std::lround(r.getMinX())),
                 static_cast<int>(std::lround(texture->height - r.getMaxY())),
                 static_cast<int>(std::lround(r.size.width)),
                 static_cast<int>(std::lround(r.size.height))};
    Size size = sprite->getContentSize();
    drawQuad(sdlTexture, src, Rect(0, 0, size.width, size.height),
             toOutput_ * sprite->getNodeToWorldTransform(), sprite->getColor(),
             sprite->getOpacity(), SDL_BLENDMODE_BLEND);
}

void SceneRenderer::drawButton(Button* button) {
    Texture* texture = button->getCurrentTexture();
    SDL_Texture* sdlTexture = textureFor(texture);
    if (!sdlTexture) return;
    Size size = button->getContentSize();
    drawQuad(sdlTexture, SDL_Rect{0, 0, texture->width, texture->height},
             Rect(0, 0, size.width, size.height), toOutput_ * button->getNodeToWorldTransform(),
             button->getColor(), button->getOpacity(), SDL_BLENDMODE_BLEND);
}

// The result points into texts_ and holds until finishFrame drops the entry. Null means there is
// nothing to draw or the text could not be made.
SceneRenderer::TextTexture* SceneRenderer::textFor(Label* label) {
    const std::string& text = label->getString();
    if (text.empty() || label->getFontPath().empty()) return nullptr;
    // The key is path, pixel size and text with a zero byte between them, so the parts cannot run
    // together. Colour and opacity are left out: the text is rendered in white and drawQuad tints
    // it, so a fading label keeps its texture.
    std::string key = label->getFontPath();
    key.push_back('\0');
    key += std::to_string(fontPixelSize(label->getFontSize()));
    key.push_back('\0');
    key += text;
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        // Marks the text as used in this frame, which keeps finishFrame from dropping it.
        found->second.lastFrame = frame_;
        return found->second.texture ? &found->second : nullptr;
    }
    // The entry exists before anything can fail, so a text that cannot be made is found without a
    // texture next time and is not tried again while its label is drawn.
    TextTexture& made = texts_[key];
    made.lastFrame = frame_;
    TTF_Font* font = openCachedFont(label->getFontPath(), label->getFontSize());
    if (!font) return nullptr;

    // Lines are stacked one line skip apart and centred on the widest, the
    // way measureText sizes them.
    std::vector<SDL_Surface*> lines;
    int width = 0;
    size_t start = 0;
    // Splits at each newline. "a\n\nb" gives three lines, the middle one a null surface that still
    // takes up its height, because SDL_ttf refuses empty strings.
    while (true) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        SDL_Surface* s = line.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(font, line.c_str(),
                                                               SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        lines.push_back(s);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int skip = TTF_FontLineSkip(font);
    // The last line needs the full font height and those above it one skip each: three lines with
    // a skip of 20 and a height of 18 make 58.
    int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
    SDL_Surface* block =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    if (block) {
        // Fully transparent white, not black, so that smoothing at the glyph edges does not mix
        // dark colour into them.
        SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i]) continue;
            // Without blending the blit copies the glyphs' alpha as it is, instead of mixing it
            // into the block.
            SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_NONE);
            // Centres the line: one 60 wide in a block of 100 starts at 20.
            SDL_Rect at{(width - lines[i]->w) / 2, static_cast<int>(i) * skip, lines[i]->w,
                        lines[i]->h};
            SDL_BlitSurface(lines[i], nullptr, block, &at);
        }
        made.texture = SDL_CreateTextureFromSurface(renderer_, block);
        made.width = width;
        made.height = height;
        SDL_FreeSurface(block);
    }
    // A width of 0, as for a text of newlines only, has nothing to show and is not reported.
    if (width > 0 && !made.texture)
        logOnce("cannot make a texture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels for a text: " + SDL_GetError());
    for (SDL_Surface* s : lines)
        if (s) SDL_FreeSurface(s);
    return made.texture ? &made : nullptr;
}

void SceneRenderer::drawLabel(Label* label) {
    TextTexture* text = textFor(label);
    if (!text) return;
    Size size = label->getContentSize();
    // The content size is the measured size; the text block fills it.
    Rect local(0, 0, size.width > 0 ? size.width : text->width,
               size.height > 0 ? size.height : text->height);
    drawQuad(text->texture, SDL_Rect{0, 0, text->width, text->height}, local,
             toOutput_ * label->getNodeToWorldTransform(), label->getColor(), label->getOpacity(),
             SDL_BLENDMODE_BLEND);
}

// Collects the quads of all particles and draws them in one call. With a null texture, from a
// missing or failed image, they appear as plain coloured quads.
void SceneRenderer::drawParticles(ParticleSystem* system) {
    const std::vector<Particle>& particles = system->getParticles();
    if (particles.empty()) return;
    SDL_Texture* texture = textureFor(system->getTexture());
    // GL_ONE as the destination factor is the additive look of sparks and
    // glows; everything else is drawn as ordinary alpha blending.
    SDL_BlendMode blend = system->getBlendFunc().dst == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    AffineTransform toOutput = toOutput_ * system->getNodeToWorldTransform();
    float nodeAlpha = system->getOpacity() / 255.0f;

    const int extent = textureExtent(texture);
    // Member buffers, so their capacity lasts from frame to frame. The reserve counts one quad per
    // particle; a quad cut into a grid makes them grow further.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles.size() * 4);
    indices_.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        if (!(p.size > 0)) continue;
        float half = p.size * 0.5f;
        float rad = p.rotation * kPi / 180.0f;
        // Rotation is in degrees. At 90, cs is 0 and sn is 1, so the offset (1, 0) becomes (0,
        // -1): what pointed right now points down.
        float cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise on screen, in the node's y-up space.
        auto corner = [&](float x, float y) {
            Vec2 local{p.position.x + x * cs + y * sn, p.position.y - x * sn + y * cs};
            return toPoint(toOutput.apply(local));
        };
        SDL_Color c{unitToByte(p.color.r), unitToByte(p.color.g), unitToByte(p.color.b),
                    unitToByte(p.color.a * nodeAlpha)};
        // In the order appendQuad expects: top left, top right, bottom left, bottom right, with y
        // up.
        const SDL_FPoint corners[4] = {corner(-half, half), corner(half, half),
                                       corner(-half, -half), corner(half, -half)};
        // The result is ignored on purpose: a refused quad appends nothing, so that particle is
        // left out and the others still draw.
        appendQuad(vertices_, indices_, corners, c, {0, 0}, {1, 1}, extent);
    }
    if (vertices_.empty()) return;
    if (texture) {
        // The colour is in the vertices. The mods are reset because drawQuad may have left the
        // tint of a sprite that uses the same texture.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        // Without a texture, SDL blends geometry by the renderer's draw blend mode.
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// Shows part of the sprite's picture. Source and target are cut by the same fraction, so the
// picture is uncovered and not squeezed: showing the left quarter of a rect 100 texels wide on a
// sprite 200 wide draws 25 texels over 50 units.
void SceneRenderer::drawProgress(ProgressTimer* timer) {
    Sprite* sprite = timer->getSprite();
    if (!sprite) return;
    Texture* texture = sprite->getTexture();
    SDL_Texture* sdlTexture = textureFor(texture);
    if (!sdlTexture) return;
    Rect shown = timer->getShownFraction();
    Rect r = sprite->getTextureRect();
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect(0, 0, texture->width, texture->height);
    Size size = sprite->getContentSize();
    SDL_Rect src{static_cast<int>(std::lround(r.getMinX() + shown.getMinX() * r.size.width)),
                 static_cast<int>(std::lround(texture->height -
                                              (r.getMinY() + shown.getMaxY() * r.size.height))),
                 static_cast<int>(std::lround(shown.size.width * r.size.width)),
                 static_cast<int>(std::lround(shown.size.height * r.size.height))};
    Rect local(shown.getMinX() * size.width, shown.getMinY() * size.height,
               shown.size.width * size.width, shown.size.height * size.height);
    // The two opacities multiply: 128 and 128 give 16384 / 255 = 64.
    int alpha = timer->getOpacity() * sprite->getOpacity() / 255;
    // The timer's transform places the picture; the sprite's own is not used.
    drawQuad(sdlTexture, src, local, toOutput_ * timer->getNodeToWorldTransform(),
             sprite->getColor(), alpha, SDL_BLENDMODE_BLEND);
}

// Lays the outgoing scene over the incoming one, which drawFrame has already drawn, in tiles of
// differing opacity. The outgoing scene is drawn once into a texture, and later frames reuse that
// still picture.
void SceneRenderer::drawTransitionTiles(const TransitionState& transition) {
    SDL_Point out = outputSize();
    if (out.x <= 0 || out.y <= 0) return;
    // The picture is taken anew for another outgoing scene or another output size, since the tiles
    // are copied one to one.
    if (!outgoing_ || outgoingScene_ != transition.outgoing || outgoingSize_.x != out.x ||
        outgoingSize_.y != out.y) {
        dropOutgoing();
        outgoing_ = SDL_CreateTexture(renderer_, preferredFormat(renderer_),
                                      SDL_TEXTUREACCESS_TARGET, out.x, out.y);
        if (!outgoing_) {
            logOnce(std::string("cannot keep the outgoing picture of a transition: ") +
                    SDL_GetError());
            return;
        }
        // The earlier target is put back afterwards, so this also works when the whole frame goes
        // into a texture.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, outgoing_);
        clear();
        // Sets toOutput_ for the new target, whose size outputSize reports while it is bound.
        drawTree(transition.outgoing);
        SDL_SetRenderTarget(renderer_, previous);
        outgoingScene_ = transition.outgoing;
        outgoingSize_ = out;
    }
    const TransitionTiledFade& fade = transition.fade;
    // At least one tile each way, because both counts are divisors below.
    int columns = std::max(1, fade.columns), rows = std::max(1, fade.rows);
    float progress = std::clamp(transition.progress(), 0.0f, 1.0f);
    SDL_SetTextureBlendMode(outgoing_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(outgoing_, 255, 255, 255);
    for (int row = 0; row < rows; ++row) {
        // Row 0 is the bottom row; integer edges so neighbouring tiles meet.
        int top = out.y - (row + 1) * out.y / rows;
        // Multiplying before dividing makes each tile's edge equal to its neighbour's. With a
        // height of 100 and 3 rows, the rows cover 67 to 100, 34 to 67 and 0 to 34.
        int bottom = out.y - row * out.y / rows;
        for (int column = 0; column < columns; ++column) {
            float opacity = fade.tileOpacity(progress, column, row);
            if (!(opacity > 0)) continue;
            int left = column * out.x / columns;
            int right = (column + 1) * out.x / columns;
            // One box serves as source and target, because the picture has the size of the output.
            SDL_Rect tile{left, top, right - left, bottom - top};
            SDL_SetTextureAlphaMod(outgoing_, unitToByte(opacity));
            SDL_RenderCopy(renderer_, outgoing_, &tile, &tile);
        }
    }
}

// May be called with nothing held. outgoingSize_ can stay as it is, since a null outgoing_ alone
// causes a new picture.
void SceneRenderer::dropOutgoing() {
    if (outgoing_) SDL_DestroyTexture(outgoing_);
    outgoing_ = nullptr;
    outgoingScene_ = nullptr;
}

void SceneRenderer::drawOverlay(const OverlayBox& box) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, box.fill.r, box.fill.g, box.fill.b, box.fill.a);
    SDL_RenderFillRect(renderer_, &box.rect);
    SDL_SetRenderDrawColor(renderer_, box.border.r, box.border.g, box.border.b, box.border.a);
    SDL_RenderDrawRect(renderer_, &box.rect);
    if (box.caption.empty() || box.rect.h < 8) return;
    // The letters take 40 percent of the box height, from 8 to 36: a box 50 high gets 20.
    TTF_Font* font = openCachedFont(resolveFontPath("", "DejaVu Sans.ttf"),
                                    std::clamp(box.rect.h * 0.4f, 8.0f, 36.0f));
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, box.caption.c_str(), box.border);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
        // A caption wider than the box is cut off at its right end, not shrunk.
        int w = std::min(s->w, box.rect.w);
        SDL_Rect src{0, 0, w, s->h};
        SDL_Rect dst{box.rect.x + (box.rect.w - w) / 2, box.rect.y + (box.rect.h - s->h) / 2, w,
                     s->h};
        SDL_RenderCopy(renderer_, t, &src, &dst);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
}

// Ends a drawn frame: texts that were not used in it are freed, so changing texts such as counters
// do not pile up.
void SceneRenderer::finishFrame() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastFrame != frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // A sweep every 64 frames for entries whose token has expired, so that SDL textures do not
    // outlive Textures that went away without the release listener.
    if (frame_ % 64 == 0) {
        for (auto it = uploaded_.begin(); it != uploaded_.end();) {
            if (it->second.owner.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = uploaded_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Comes last, because lastFrame values of this frame are compared with frame_ above.
    ++frame_;
}

// Gives the frame as packed RGBA rows from the top. A null box reads the current viewport, which
// drawFrame leaves at the whole output.
bool SceneRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Point out = outputSize();
    width = out.x;
    height = out.y;
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                width * 4) == 0;
}

bool SceneRenderer::savePng(const std::string& path) {
    int width = 0, height = 0;
    if (!readPixels(frameCopy_, width, height)) {
        log(LogPriority::error, "renderer",
            "cannot read the frame for " + path + ": " + SDL_GetError());
        return false;
    }
    if (!writePngFile(path, frameCopy_.data(), width, height)) {
        log(LogPriority::error, "renderer",
            "cannot write screenshot " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

namespace {

// PNG stores integers with the highest byte first: 800, or 0x320, becomes 00 00 03 20.
void putBigEndian(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A chunk is its length, its type, the data and a checksum. The length counts the data alone,
// while the checksum covers type and data.
bool putChunk(FILE* f, const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    putBigEndian(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    // Skipped for an empty chunk such as IEND: crc32 with a null buffer returns its start value
    // and would lose the type's sum.
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    putBigEndian(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, f) == 8 &&
           (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fwrite(tail, 1, 4, f) == 4;
}

}  // namespace

// Expects rows of width x 4 bytes without padding, top row first. The image is filtered and
// compressed row by row, so no second copy of the frame is held.
bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header + 4, static_cast<uint32_t>(height));
    const uint8_t rest[5] = {8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
    std::memcpy(header + 8, rest, 5);
    // From here `ok` carries the first failure along: later steps are skipped, but the clean-up at
    // the end still runs.
    bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && putChunk(f, "IHDR", header, 13);

    // Zeroed so that zlib uses its own allocator, and so that deflateEnd below merely returns an
    // error if deflateInit2 was never reached.
    z_stream zs{};
    ok = ok && deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK;
    const size_t stride = static_cast<size_t>(width) * 4;
    // One byte more than the pixels, for the filter type that starts each PNG row.
    std::vector<uint8_t> row(stride + 1);
    std::vector<uint8_t> packed(size_t(1) << 18);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    // Each IDAT chunk carries what deflate gave so far; PNG readers join them.
    auto drain = [&](bool all) {
        // Writes when the buffer is full or, at the end, when anything is left in it, so no empty
        // chunk is written. Afterwards there is room again, which deflate needs to go on.
        if (zs.avail_out == 0 || (all && zs.avail_out < packed.size())) {
            ok = ok && putChunk(f, "IDAT", packed.data(), packed.size() - zs.avail_out);
            zs.next_out = packed.data();
            zs.avail_out = static_cast<uInt>(packed.size());
        }
    };
    for (int y = 0; ok && y < height; ++y) {
        // The "sub" filter: flat runs of colour become runs of zeros, which
        // zlib's fastest level with run-length matching still packs well.
        const uint8_t* in = rgba + stride * y;
        row[0] = 1;
        // The first pixel has no left neighbour, so the filter leaves it unchanged.
        std::memcpy(row.data() + 1, in, 4);
        // Each byte minus the same channel of the pixel to its left, modulo 256: 4 after 250 gives
        // 10. The reader adds it back the same way.
        for (size_t i = 4; i < stride; ++i) row[1 + i] = static_cast<uint8_t>(in[i] - in[i - 4]);
        zs.next_in = row.data();
        zs.avail_in = static_cast<uInt>(row.size());
        // deflate may stop with input left when the output buffer fills up, so it is called until
        // the whole row is taken.
        while (ok && zs.avail_in > 0) {
            ok = deflate(&zs, Z_NO_FLUSH) != Z_STREAM_ERROR;
            drain(false);
        }
    }
    int rc = Z_OK;
    // With Z_FINISH, Z_OK means the output buffer filled before the stream ended, so it is emptied
    // and deflate is called again; Z_STREAM_END ends the loop.
    while (ok && rc == Z_OK) {
        rc = deflate(&zs, Z_FINISH);
        ok = rc == Z_OK || rc == Z_STREAM_END;
        drain(rc == Z_STREAM_END);
    }
    deflateEnd(&zs);
    ok = ok && putChunk(f, "IEND", nullptr, 0);
    // fclose stands first so that the file is closed even after a failure. Its result counts,
    // because buffered bytes may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace engine
