#include "engine/services/random.h"

namespace engine {

Random& Random::shared() {
    static Random instance;
    return instance;
}

void Random::setSeed(uint32_t seed) {
    // splitmix64 spreads nearby seeds apart; the state must never be zero.
    uint64_t z = static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    state_ = z ? z : 0x2545F4914F6CDD1Dull;
}

uint32_t Random::next() {
    uint64_t x = state_;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    state_ = x;
    return static_cast<uint32_t>((x * 0x2545F4914F6CDD1Dull) >> 32);
}

}  // namespace engine
