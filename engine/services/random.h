// The process-wide random source, as the services see it.
//
// The generator itself lives in engine/core/random.h (particles need it
// there); this accessor is the one the game and the headless runner use.
// The runner seeds it from --seed before the application launches.
#pragma once

#include "engine/core/random.h"

namespace engine {

/// The one shared generator (the same object as Random::shared()).
inline Random& random() {
    return Random::shared();
}

}  // namespace engine
