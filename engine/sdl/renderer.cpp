#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <set>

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

void logOnce(const std::string& text) {
    static std::set<std::string> said;
    if (said.insert(text).second) log(LogPriority::warn, "renderer", text);
}

/// Decodes an image into RGBA8 rows, top to bottom.
bool surfaceToTexture(SDL_Surface* loaded, Texture& out) {
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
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
    return SDL_PIXELFORMAT_ARGB8888;
}

SceneRenderer::OverlaySource& overlaySource() {
    static SceneRenderer::OverlaySource source;
    return source;
}

}  // namespace

void SceneRenderer::setOverlaySource(OverlaySource source) {
    overlaySource() = std::move(source);
}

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
            return rw && surfaceToTexture(IMG_Load_RW(rw, 1), out);
        });
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [texture, entry] : uploaded_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, text] : texts_)
        if (text.texture) SDL_DestroyTexture(text.texture);
    dropOutgoing();
}

SDL_Point SceneRenderer::outputSize() const {
    if (inCanvas_ && canvas_ && !SDL_GetRenderTarget(renderer_)) return {canvas_->w, canvas_->h};
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
    return size;
}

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

void SceneRenderer::drawFrame(Scene* running, const TransitionState* transition) {
    clear();
    // The viewport both places the canvas and clips to it, so nodes that
    // reach past the canvas's edge stay out of the bars.
    if (canvas_) {
        SDL_RenderSetViewport(renderer_, &*canvas_);
        inCanvas_ = true;
    }
    if (running) drawTree(running);
    if (transition && transition->outgoing)
        drawTransitionTiles(*transition);
    else
        dropOutgoing();
    if (overlaySource()) {
        for (const OverlayBox& box : overlaySource()(outputSize())) drawOverlay(box);
    }
    if (inCanvas_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        inCanvas_ = false;
    }
    finishFrame();
}

void SceneRenderer::clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SceneRenderer::drawTree(Node* root) {
    if (!root) return;
    toOutput_ = worldToOutput();
    for (Node* node : collectDrawingOrder(root, false)) drawOne(node);
}

void SceneRenderer::drawNode(Node* node) {
    toOutput_ = worldToOutput();
    drawOne(node);
}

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

SDL_Texture* SceneRenderer::textureFor(Texture* texture) {
    if (!texture) return nullptr;
    if (!texture->backendData) texture->backendData = std::make_shared<char>(0);
    Uploaded& entry = uploaded_[texture];
    // The weak owner tells a live entry from one whose texture was dropped
    // and whose address came back for another image.
    if (entry.ownerAddress == texture->backendData.get() && !entry.owner.expired())
        return entry.texture;
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.owner = texture->backendData;
    entry.ownerAddress = texture->backendData.get();

    if (texture->pixels.empty() && !texture->path.empty()) {
        Texture decoded;
        if (surfaceToTexture(IMG_Load(texture->path.c_str()), decoded) &&
            decoded.width == texture->width && decoded.height == texture->height)
            texture->pixels = std::move(decoded.pixels);
    }
    size_t expected = static_cast<size_t>(texture->width) * texture->height * 4;
    if (texture->width <= 0 || texture->height <= 0 || texture->pixels.size() != expected) {
        logOnce("no pixels to draw for " + (texture->path.empty() ? texture->key : texture->path));
        return nullptr;
    }
    Uint32 format = preferredFormat(renderer_);
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC,
                                          texture->width, texture->height);
    if (!made) {
        logOnce("cannot make a texture for " + texture->key + ": " + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> converted(expected);
    SDL_ConvertPixels(texture->width, texture->height, SDL_PIXELFORMAT_RGBA32,
                      texture->pixels.data(), texture->width * 4, format, converted.data(),
                      texture->width * 4);
    SDL_UpdateTexture(made, nullptr, converted.data(), texture->width * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    entry.texture = made;
    return made;
}

void SceneRenderer::drawQuad(SDL_Texture* texture, const SDL_Rect& src, const Rect& local,
                             const AffineTransform& toOutput, Color3B color, int alpha,
                             SDL_BlendMode blend) {
    if (!texture || alpha <= 0 || src.w <= 0 || src.h <= 0) return;
    Vec2 topLeft = toOutput.apply({local.getMinX(), local.getMaxY()});
    Vec2 topRight = toOutput.apply({local.getMaxX(), local.getMaxY()});
    Vec2 bottomLeft = toOutput.apply({local.getMinX(), local.getMinY()});
    Vec2 u = topRight - topLeft;    // the texture's x axis on the output
    Vec2 v = bottomLeft - topLeft;  // its y axis (downwards in the image)
    float lu = std::sqrt(u.x * u.x + u.y * u.y);
    float lv = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(lu > 1e-4f) || !(lv > 1e-4f)) return;

    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
    SDL_SetTextureBlendMode(texture, blend);

    float dot = u.x * v.x + u.y * v.y;
    if (std::fabs(dot) > 1e-4f * lu * lv) {
        // Skewed: only triangles can show it.
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        Vec2 bottomRight = topRight + v;
        float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
        float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
        // Triangles take their tint from the vertices, not the texture mods.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_Color c{color.r, color.g, color.b, static_cast<Uint8>(std::clamp(alpha, 0, 255))};
        SDL_Vertex quad[4] = {{toPoint(topLeft), c, {u0, v0}},
                              {toPoint(topRight), c, {u1, v0}},
                              {toPoint(bottomLeft), c, {u0, v1}},
                              {toPoint(bottomRight), c, {u1, v1}}};
        const int order[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer_, texture, quad, 4, order, 6);
        return;
    }
    bool mirrored = u.x * v.y - u.y * v.x < 0;
    // Most sprites are not turned; they skip the trigonometry.
    float angle = (u.y == 0 && u.x > 0) ? 0.0f : std::atan2(u.y, u.x) * 180.0f / kPi;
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
    Rect r = sprite->getTextureRect();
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

SceneRenderer::TextTexture* SceneRenderer::textFor(Label* label) {
    const std::string& text = label->getString();
    if (text.empty() || label->getFontPath().empty()) return nullptr;
    std::string key = label->getFontPath();
    key.push_back('\0');
    key += std::to_string(fontPixelSize(label->getFontSize()));
    key.push_back('\0');
    key += text;
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastFrame = frame_;
        return found->second.texture ? &found->second : nullptr;
    }
    TextTexture& made = texts_[key];
    made.lastFrame = frame_;
    TTF_Font* font = openCachedFont(label->getFontPath(), label->getFontSize());
    if (!font) return nullptr;

    // Lines are stacked one line skip apart and centred on the widest, the
    // way measureText sizes them.
    std::vector<SDL_Surface*> lines;
    int width = 0;
    size_t start = 0;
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
    int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
    SDL_Surface* block =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    if (block) {
        SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i]) continue;
            SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_NONE);
            SDL_Rect at{(width - lines[i]->w) / 2, static_cast<int>(i) * skip, lines[i]->w,
                        lines[i]->h};
            SDL_BlitSurface(lines[i], nullptr, block, &at);
        }
        made.texture = SDL_CreateTextureFromSurface(renderer_, block);
        made.width = width;
        made.height = height;
        SDL_FreeSurface(block);
    }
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

void SceneRenderer::drawParticles(ParticleSystem* system) {
    const std::vector<Particle>& particles = system->getParticles();
    if (particles.empty()) return;
    SDL_Texture* texture = textureFor(system->getTexture());
    // GL_ONE as the destination factor is the additive look of sparks and
    // glows; everything else is drawn as ordinary alpha blending.
    SDL_BlendMode blend = system->getBlendFunc().dst == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    AffineTransform toOutput = toOutput_ * system->getNodeToWorldTransform();
    float nodeAlpha = system->getOpacity() / 255.0f;

    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles.size() * 4);
    indices_.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        if (!(p.size > 0)) continue;
        float half = p.size * 0.5f;
        float rad = p.rotation * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise on screen, in the node's y-up space.
        auto corner = [&](float x, float y) {
            Vec2 local{p.position.x + x * cs + y * sn, p.position.y - x * sn + y * cs};
            return toPoint(toOutput.apply(local));
        };
        SDL_Color c{unitToByte(p.color.r), unitToByte(p.color.g), unitToByte(p.color.b),
                    unitToByte(p.color.a * nodeAlpha)};
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({corner(-half, half), c, {0, 0}});
        vertices_.push_back({corner(half, half), c, {1, 0}});
        vertices_.push_back({corner(-half, -half), c, {0, 1}});
        vertices_.push_back({corner(half, -half), c, {1, 1}});
        for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
    }
    if (vertices_.empty()) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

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
    int alpha = timer->getOpacity() * sprite->getOpacity() / 255;
    drawQuad(sdlTexture, src, local, toOutput_ * timer->getNodeToWorldTransform(),
             sprite->getColor(), alpha, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::drawTransitionTiles(const TransitionState& transition) {
    SDL_Point out = outputSize();
    if (out.x <= 0 || out.y <= 0) return;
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
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, outgoing_);
        clear();
        drawTree(transition.outgoing);
        SDL_SetRenderTarget(renderer_, previous);
        outgoingScene_ = transition.outgoing;
        outgoingSize_ = out;
    }
    const TransitionTiledFade& fade = transition.fade;
    int columns = std::max(1, fade.columns), rows = std::max(1, fade.rows);
    float progress = std::clamp(transition.progress(), 0.0f, 1.0f);
    SDL_SetTextureBlendMode(outgoing_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(outgoing_, 255, 255, 255);
    for (int row = 0; row < rows; ++row) {
        // Row 0 is the bottom row; integer edges so neighbouring tiles meet.
        int top = out.y - (row + 1) * out.y / rows;
        int bottom = out.y - row * out.y / rows;
        for (int column = 0; column < columns; ++column) {
            float opacity = fade.tileOpacity(progress, column, row);
            if (!(opacity > 0)) continue;
            int left = column * out.x / columns;
            int right = (column + 1) * out.x / columns;
            SDL_Rect tile{left, top, right - left, bottom - top};
            SDL_SetTextureAlphaMod(outgoing_, unitToByte(opacity));
            SDL_RenderCopy(renderer_, outgoing_, &tile, &tile);
        }
    }
}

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
    TTF_Font* font = openCachedFont(resolveFontPath("", "DejaVu Sans.ttf"),
                                    std::clamp(box.rect.h * 0.4f, 8.0f, 36.0f));
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, box.caption.c_str(), box.border);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
        int w = std::min(s->w, box.rect.w);
        SDL_Rect src{0, 0, w, s->h};
        SDL_Rect dst{box.rect.x + (box.rect.w - w) / 2, box.rect.y + (box.rect.h - s->h) / 2, w,
                     s->h};
        SDL_RenderCopy(renderer_, t, &src, &dst);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
}

void SceneRenderer::finishFrame() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastFrame != frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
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
    ++frame_;
}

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
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!readPixels(rgba, width, height)) {
        log(LogPriority::error, "renderer",
            "cannot read the frame for " + path + ": " + SDL_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        log(LogPriority::error, "renderer",
            "cannot write screenshot " + path + ": " + IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
