// The engine's random source: uniform 32-bit unsigned draws from a small,
// seedable generator, so that headless runs with the same seed are the same
// to the frame. Particles and the game's random choices draw from it.
#pragma once

#include <cstdint>

namespace engine {

/// A seedable 32-bit generator (xorshift-multiply); one shared instance.
class Random {
  public:
    explicit Random(uint32_t seed = 0x9E3779B9u) { setSeed(seed); }

    /// The process-wide generator.
    static Random& shared();

    void setSeed(uint32_t seed);
    /// A uniform draw over the whole 32-bit range.
    uint32_t next();
    /// Uniform in [0, 1).
    float nextUnit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float nextSigned() { return nextUnit() * 2.0f - 1.0f; }

  private:
    uint64_t state_ = 0;
};

/// The one shared generator (the same object as Random::shared()). The
/// headless runner seeds it from --seed before the application launches.
inline Random& random() {
    return Random::shared();
}

}  // namespace engine
