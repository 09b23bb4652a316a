// ParticleSystem: an emitter loaded from a plist in the standard emitter
// format (gravity or radial mode, colours, sizes, life, blend function,
// texture by file name or embedded gzip+base64 data).
//
// Particles are simulated in update() from engine::Random::shared(), so a
// seeded headless run is reproducible. Particle positions are in the
// system's own node space (they move with the emitter node); the renderer
// draws each as a square of `size` centred on `position`, turned by
// `rotation` degrees, tinted by `color`.
//
// A plist that is missing or unreadable gives a system that emits nothing
// (and one log line naming the file), never a crash.
//
// Each plist is read and parsed once (again only if the file changes) and
// its settings are shared by every system made from it. A system that has
// finished (a finite duration ran out and its last particle died) stays in
// its tree but gives back its particle buffer and its hold on the texture;
// resetSystem takes them up again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/texture_cache.h"

namespace engine {

/// One live particle, as the renderer needs it, plus its motion state.
struct Particle {
    Vec2 position;
    Color4F color;
    float size = 0;
    float rotation = 0;
    float timeToLive = 0;
    // Motion state.
    Vec2 direction;
    Color4F deltaColor;
    float deltaSize = 0;
    float deltaRotation = 0;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float angle = 0;
    float degreesPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
};

/// OpenGL blend factor numbers as the plist gives them (e.g. 770, 771, 1).
struct BlendFunc {
    int src = 770;
    int dst = 771;
};

/// The emitter settings read from the plist.
struct EmitterConfig {
    int emitterType = 0;  ///< 0 gravity, 1 radial
    int maxParticles = 0;
    float duration = -1;
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    float life = 0, lifeVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  ///< -1: keep the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    Vec2 sourcePositionVariance;
    BlendFunc blend;
    std::string textureFileName;
};

/// A particle emitter node.
class ParticleSystem : public Node {
  public:
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    /// An emitter from settings already in memory.
    static std::unique_ptr<ParticleSystem> createWithConfig(const EmitterConfig& config);

    ParticleSystem();
    std::string_view kind() const override { return "particles"; }
    std::string_view className() const override { return "ParticleSystem"; }
    void onEnter() override;
    void update(float dt) override;

    /// Emission time in seconds; -1 emits for ever. Counts from now.
    void setDuration(float seconds);
    float getDuration() const { return duration_; }
    /// True while emitting (false once a finite duration ran out).
    bool isActive() const { return active_; }
    void stopSystem();
    void resetSystem();
    /// Removes the node from its parent once it stopped and its last
    /// particle died.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    /// Whether the plist was read.
    bool isLoaded() const { return loaded_; }
    const std::string& getPlistFile() const { return plistFile_; }
    /// The shared settings (the duration is this system's: getDuration).
    const EmitterConfig& getConfig() const { return *config_; }
    /// The live particles.
    const std::vector<Particle>& getParticles() const { return particles_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// The particle texture, or nullptr (draw plain squares).
    Texture* getTexture() const { return texture_.get(); }
    BlendFunc getBlendFunc() const { return config_->blend; }
    /// Whether the system is done for good: not emitting, no particle
    /// left, and not endless. Its buffers are given back.
    bool isFinished() const { return finished_; }

    /// A parsed plist (settings and embedded image), shared.
    struct Description;

  private:
    void setup(std::shared_ptr<const EmitterConfig> config);
    void attachTexture();
    void finish();
    void emitOne();

    std::shared_ptr<const EmitterConfig> config_;
    /// The embedded texture, for a system made from a plist that has one.
    std::shared_ptr<const Description> description_;
    std::string plistFile_;
    std::vector<Particle> particles_;
    TextureRef texture_;
    float duration_ = -1;
    bool finished_ = false;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
    bool loaded_ = false;
    bool autoRemove_ = false;
};

}  // namespace engine
