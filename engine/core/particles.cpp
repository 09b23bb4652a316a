/*
 * Loads emitter settings from property lists and simulates the particles they describe. A plist is
 * parsed into a configuration and an optional embedded image, cached by path and shared by the
 * systems made from it. Setup derives the emission rate, then a texture is chosen from disk or
 * from the embedded bytes. Each frame, update() emits while the system is active, then ages and
 * moves the live particles; once emission has stopped and the last particle is gone, the node is
 * removed or its buffers are freed, and resetSystem() can bring a finished system back.
 */
#include "engine/core/particles.h"

#include <plist/plist.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <numbers>

#include "engine/core/file_utils.h"
#include "engine/core/texture_cache.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/read_file.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Emitter files ask for tens or hundreds of particles; a count far past any
// screen's worth would only allocate without bound.
constexpr float kMaxParticles = 100000;

// Emitter files write numbers as <real>, <integer> or even <string>.
float number(plist_t dict, const char* key, float fallback) {
    plist_t item = plist_dict_get_item(dict, key);
    if (!item) return fallback;
    switch (plist_get_node_type(item)) {
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(item, &v);
            return static_cast<float>(v);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(item, &v);
            // A negative integer arrives as its unsigned 64-bit pattern; without the signed step,
            // -30 would read as roughly 1.8e19.
            return static_cast<float>(static_cast<int64_t>(v));
        }
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(item, &v);
            return v ? 1.0f : 0.0f;
        }
        case PLIST_STRING: {
            // Not plist_get_string_val: it asserts that the string holds no
            // NUL, which a binary plist can smuggle in.
            const char* s = plist_get_string_ptr(item, nullptr);
            float v = fallback;
            if (s) {
                char* end = nullptr;
                float parsed = std::strtof(s, &end);
                // strtof stops at the first character it cannot use, so "12px" reads as 12, while
                // "abc" leaves `end` at the start and keeps the fallback.
                if (end != s) v = parsed;
            }
            return v;
        }
        default:
            return fallback;
    }
}

// Casting a float outside int's range (or NaN) is undefined: such a value
// reads as the fallback.
int whole(plist_t dict, const char* key, int fallback) {
    float v = number(dict, key, static_cast<float>(fallback));
    // The upper bound is strict because 2147483648 itself does not fit an int. NaN fails both
    // comparisons. Fractions are cut toward zero, so 2.9 gives 2.
    return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : fallback;
}

// A missing key, a non-string value and an empty string all give an empty result, so callers
// cannot tell them apart.
std::string text(plist_t dict, const char* key) {
    plist_t item = plist_dict_get_item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_STRING) return {};
    const char* s = plist_get_string_ptr(item, nullptr);  // see number()
    return s ? s : "";
}

Color4F colour(plist_t dict, const std::string& prefix, Color4F fallback) {
    // Builds keys such as "startColorRed". Each component falls back separately, so a plist may
    // give just some of the four.
    return {number(dict, (prefix + "Red").c_str(), fallback.r),
            number(dict, (prefix + "Green").c_str(), fallback.g),
            number(dict, (prefix + "Blue").c_str(), fallback.b),
            number(dict, (prefix + "Alpha").c_str(), fallback.a)};
}

// Collects six bits per character and emits a byte whenever eight are there. "TQ==" gives 19 and
// 16, so acc is 1232 with 12 bits; shifting right by 4 yields 77, and the 4 leftover bits are
// dropped.
std::vector<uint8_t> base64Decode(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v = value(c);
        if (v < 0) continue;  // whitespace, padding
        // Old bits fall off the top of the 32-bit accumulator; at most 12 are pending at any time,
        // so none still needed is lost.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// gzip or zlib data; data that is neither is returned as it is.
std::vector<uint8_t> inflateMaybe(const std::vector<uint8_t>& in) {
    if (in.size() < 2) return in;
    z_stream zs{};
    // 15 is the largest window; adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return in;
    std::vector<uint8_t> out;
    uint8_t buf[16384];
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    // A few kilobytes of text can inflate to gigabytes: past the image
    // limit the rest is not worth unpacking, and the cache refuses it.
    while (rc == Z_OK && out.size() <= kMaxImageFileBytes) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        // The last pass usually fills part of the buffer, so just the bytes before avail_out's
        // remainder are appended.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    }
    inflateEnd(&zs);
    // A finished stream returns its output, and so does one cut off past the limit, which keeps it
    // oversized for the cache to refuse. A corrupt, truncated or uncompressed input ends in an
    // error code and comes back unchanged.
    return rc == Z_STREAM_END || out.size() > kMaxImageFileBytes ? out : in;
}

bool readConfig(const std::string& path, EmitterConfig& c, std::string& embedded,
                std::string& why) {
    std::string data;
    // `c` and `embedded` are written after the file has been read and parsed; on failure they keep
    // their values and `why` holds the reason.
    if (!readWholeFile(path, kMaxTextFileBytes, data, why)) return false;
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        if (root) plist_free(root);
        why = "not a property list of emitter settings";
        return false;
    }
    c.emitterType = whole(root, "emitterType", 0);
    float maxParticles = number(root, "maxParticles", 0);
    // Limited while still a float, so a huge value does not reach the int cast: 1e9 becomes
    // 100000. Negative values and NaN fail the comparison and give 0, which leaves the emitter
    // inactive.
    c.maxParticles = maxParticles > 0 ? static_cast<int>(std::min(maxParticles, kMaxParticles)) : 0;
    // A negative duration means no time limit; update() checks for it.
    c.duration = number(root, "duration", -1);
    c.angle = number(root, "angle", 0);
    c.angleVariance = number(root, "angleVariance", 0);
    c.speed = number(root, "speed", 0);
    c.speedVariance = number(root, "speedVariance", 0);
    c.life = number(root, "particleLifespan", 0);
    c.lifeVariance = number(root, "particleLifespanVariance", 0);
    c.startColor = colour(root, "startColor", {1, 1, 1, 1});
    c.startColorVariance = colour(root, "startColorVariance", {0, 0, 0, 0});
    c.finishColor = colour(root, "finishColor", {1, 1, 1, 0});
    c.finishColorVariance = colour(root, "finishColorVariance", {0, 0, 0, 0});
    c.startSize = number(root, "startParticleSize", 0);
    c.startSizeVariance = number(root, "startParticleSizeVariance", 0);
    // A negative finish size means the particle keeps its start size; see emitOne().
    c.finishSize = number(root, "finishParticleSize", -1);
    c.finishSizeVariance = number(root, "finishParticleSizeVariance", 0);
    c.startSpin = number(root, "rotationStart", 0);
    c.startSpinVariance = number(root, "rotationStartVariance", 0);
    c.endSpin = number(root, "rotationEnd", 0);
    c.endSpinVariance = number(root, "rotationEndVariance", 0);
    c.gravity = {number(root, "gravityx", 0), number(root, "gravityy", 0)};
    c.radialAccel = number(root, "radialAcceleration", 0);
    c.radialAccelVariance = number(root, "radialAccelVariance", 0);
    c.tangentialAccel = number(root, "tangentialAcceleration", 0);
    c.tangentialAccelVariance = number(root, "tangentialAccelVariance", 0);
    c.maxRadius = number(root, "maxRadius", 0);
    c.maxRadiusVariance = number(root, "maxRadiusVariance", 0);
    c.minRadius = number(root, "minRadius", 0);
    c.minRadiusVariance = number(root, "minRadiusVariance", 0);
    c.rotatePerSecond = number(root, "rotatePerSecond", 0);
    c.rotatePerSecondVariance = number(root, "rotatePerSecondVariance", 0);
    c.sourcePositionVariance = {number(root, "sourcePositionVariancex", 0),
                                number(root, "sourcePositionVariancey", 0)};
    c.blend.src = whole(root, "blendFuncSource", 770);
    c.blend.dst = whole(root, "blendFuncDestination", 771);
    c.textureFileName = text(root, "textureFileName");
    embedded = text(root, "textureImageData");
    // text() has copied the strings out, so nothing points into the tree any more.
    plist_free(root);
    return true;
}

Color4F clampColour(Color4F c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

// Size and write time identify the file state that was parsed; a change in either makes describe()
// parse it again.
struct CachedDescription {
    std::shared_ptr<const ParticleSystem::Description> description;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
};

std::map<std::string, CachedDescription>& descriptionCache() {
    static std::map<std::string, CachedDescription> cache;
    return cache;
}

}  // namespace

/// What a plist says, parsed once and shared by the systems made from it.
struct ParticleSystem::Description {
    // Systems hold this through shared pointers, so replacing or erasing the cache entry does not
    // affect those already created.
    std::shared_ptr<const EmitterConfig> config;
    // Tells that the plist carried image text, even if decoding it produced no bytes.
    bool hasEmbedded = false;
    std::vector<uint8_t> embedded;  ///< inflated image bytes
};

namespace {

// The parsed plist at `path`, from the cache while the file is unchanged;
// nullptr when it cannot be read.
std::shared_ptr<const ParticleSystem::Description> describe(const std::string& path,
                                                            std::string& why) {
    std::error_code error;
    // Size and time are taken before reading. If the file is changed meanwhile, the entry carries
    // the older stamp and the next lookup parses again.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    std::filesystem::file_time_type written =
        error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, error);
    auto& cache = descriptionCache();
    if (!error) {
        auto it = cache.find(path);
        if (it != cache.end() && it->second.size == size && it->second.written == written)
            return it->second.description;
    }
    auto config = std::make_shared<EmitterConfig>();
    std::string embedded;
    if (!readConfig(path, *config, embedded, why)) {
        // Drops the outdated entry, so a later call tries the file again instead of finding old
        // settings.
        cache.erase(path);
        return nullptr;
    }
    auto description = std::make_shared<ParticleSystem::Description>();
    description->config = std::move(config);
    description->hasEmbedded = !embedded.empty();
    if (description->hasEmbedded) description->embedded = inflateMaybe(base64Decode(embedded));
    // Without a valid stamp the result is still used, but not cached, as its freshness could not
    // be checked.
    if (!error) cache[path] = CachedDescription{description, size, written};
    return description;
}

}  // namespace

// Does not return null: when the plist cannot be read, the reason is logged and the node comes
// back with the default configuration and no texture.
std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto p = std::make_unique<ParticleSystem>();
    p->init();
    p->plistFile_ = plistFile;
    std::string path = FileUtils::fullPath(plistFile);
    std::string why;
    std::shared_ptr<const Description> description = describe(path, why);
    if (!description) {
        log(LogPriority::error, "engine",
            "cannot load particle file \"" + plistFile + "\" (" + path + "): " + why);
        return p;
    }
    // Must be set before attachTexture(), which treats a system without a description as one made
    // from a plain config.
    p->description_ = description;
    p->setup(description->config);
    p->loaded_ = true;
    p->attachTexture();
    return p;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createWithConfig(const EmitterConfig& config) {
    auto p = std::make_unique<ParticleSystem>();
    p->init();
    p->setup(std::make_shared<const EmitterConfig>(config));
    p->loaded_ = true;
    p->attachTexture();
    return p;
}

// Gives config_ a default object from the start, because update() and emitOne() dereference it
// unchecked.
ParticleSystem::ParticleSystem() : config_(std::make_shared<const EmitterConfig>()) {
    setAnchorPoint({0.5f, 0.5f});
}

void ParticleSystem::attachTexture() {
    const EmitterConfig& config = *config_;
    TextureCache* cache = TextureCache::getInstance();
    if (!description_) {
        if (!config.textureFileName.empty())
            texture_ = TextureRef(cache->addImage(config.textureFileName));
        return;
    }
    // A texture file on disk wins over the image embedded in the plist.
    if (!config.textureFileName.empty() && FileUtils::fileExists(config.textureFileName)) {
        texture_ = TextureRef(cache->addImage(config.textureFileName));
    } else if (description_->hasEmbedded) {
        // Embedded bytes need a name in the cache: the texture's own, or one derived from the
        // plist, such as "fire.plist#texture".
        std::string key =
            config.textureFileName.empty() ? plistFile_ + "#texture" : config.textureFileName;
        texture_ = TextureRef(cache->addImageData(key, description_->embedded));
    } else if (!config.textureFileName.empty()) {
        texture_ = TextureRef(cache->addImage(config.textureFileName));  // logs the missing file
    }
}

void ParticleSystem::setup(std::shared_ptr<const EmitterConfig> config) {
    config_ = std::move(config);
    duration_ = config_->duration;
    particles_.clear();
    // update() stops emitting at maxParticles, so after this the vector does not need to grow
    // while running.
    particles_.reserve(static_cast<size_t>(config_->maxParticles));
    // Spreads the full count over one average lifetime: 100 particles living 2 seconds give 50 per
    // second. A zero lifetime gives rate 0, and update() then emits nothing.
    emissionRate_ =
        config_->life > 0 ? static_cast<float>(config_->maxParticles) / config_->life : 0;
    emitCounter_ = 0;
    elapsed_ = 0;
    active_ = config_->maxParticles > 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Leaving the tree drops all schedules, so each entry has to start the update again.
    scheduleUpdate();
}

// Restarts the clock but not the emission: a system that has already stopped stays stopped until
// resetSystem().
void ParticleSystem::setDuration(float seconds) {
    duration_ = seconds;
    elapsed_ = 0;
}

// Ends emission alone; live particles play out, and update() cleans up after the last one.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    // A system whose plist failed to load has nothing to emit, hence the check of loaded_. A
    // duration set through setDuration() is kept across the reset.
    active_ = loaded_ && config_->maxParticles > 0;
    // finish() gave up the buffer and the texture, so both are acquired again before the next
    // emission.
    if (finished_) {
        finished_ = false;
        particles_.reserve(static_cast<size_t>(config_->maxParticles));
        attachTexture();
    }
}

void ParticleSystem::finish() {
    finished_ = true;
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<Particle>().swap(particles_);
    texture_ = TextureRef();
}

void ParticleSystem::emitOne() {
    Random& rnd = Random::shared();
    const EmitterConfig& c = *config_;
    // Each call draws one random number, so the draws keep the order in which
    // the fields below are written (braced lists are evaluated left to right).
    auto vary = [&rnd](float base, float variance) { return base + variance * rnd.nextSigned(); };
    auto varyColour = [&vary](Color4F base, Color4F variance) {
        return clampColour({vary(base.r, variance.r), vary(base.g, variance.g),
                            vary(base.b, variance.b), vary(base.a, variance.a)});
    };
    Particle p;
    p.position = {c.sourcePositionVariance.x * rnd.nextSigned(),
                  c.sourcePositionVariance.y * rnd.nextSigned()};
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVariance));
    Color4F start = varyColour(c.startColor, c.startColorVariance);
    Color4F end = varyColour(c.finishColor, c.finishColorVariance);
    // Turns total changes into changes per second: alpha going from 1 to 0 over 2 seconds gives
    // -0.5. With a zero lifetime the deltas become 0 instead of dividing by zero.
    float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    float endSize =
        c.finishSize < 0 ? p.size : std::max(0.0f, vary(c.finishSize, c.finishSizeVariance));
    p.deltaSize = (endSize - p.size) * inv;
    float startSpin = vary(c.startSpin, c.startSpinVariance);
    float endSpin = vary(c.endSpin, c.endSpinVariance);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;
    float a = vary(c.angle, c.angleVariance) * kDegToRad;
    // Type 1 circles the emitter while its radius goes from maxRadius to minRadius over the
    // lifetime; other types fly freely under acceleration.
    if (c.emitterType == 1) {
        float startRadius = vary(c.maxRadius, c.maxRadiusVariance);
        float endRadius = vary(c.minRadius, c.minRadiusVariance);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // Holds radians per second after this conversion, despite the field's name.
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kDegToRad;
        // Replaces the position drawn above, so the source variance has no effect in this mode,
        // though its two draws still happen.
        p.position = {-std::cos(a) * p.radius, -std::sin(a) * p.radius};
    } else {
        float speed = vary(c.speed, c.speedVariance);
        // A velocity, not a unit vector: angle 90 and speed 100 give about (0, 100).
        p.direction = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // Seconds between two particles. At 50 per second this is 0.02, so a frame of 0.05 emits
        // two and carries 0.01 over to the next.
        float rate = 1.0f / emissionRate_;
        int max = config_->maxParticles;
        // Time does not build up while the system is full; otherwise freed places would be
        // refilled in a burst.
        if (static_cast<int>(particles_.size()) < max) emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < max && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so even a duration of 0 gets one update's worth of particles.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    const bool radial = config_->emitterType == 1;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last particle instead of shifting the rest, so order is not
            // kept. `i` stays put because the moved particle has not been processed yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (radial) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        } else {
            Vec2 radialDir{0, 0};
            float len = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
            // A particle exactly at the origin has no outward direction, so just gravity acts on
            // it.
            if (len > 0) radialDir = {p.position.x / len, p.position.y / len};
            // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1),
            // scaled by the acceleration.
            Vec2 tangential{-radialDir.y * p.tangentialAccel, radialDir.x * p.tangentialAccel};
            Vec2 accel = radialDir * p.radialAccel + tangential + config_->gravity;
            // Velocity changes before position, so the new velocity already counts in this step.
            // Swapping the two lines would alter the paths.
            p.direction += accel * dt;
            p.position += p.direction * dt;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (active_ || !particles_.empty()) return;
    // Removal comes last because it takes this node out of the tree. Without it, a system with a
    // time limit frees its buffers once, while an endless one stopped by hand keeps them.
    if (autoRemove_)
        removeFromParent();
    else if (!finished_ && duration_ >= 0)
        finish();
}

}  // namespace engine
