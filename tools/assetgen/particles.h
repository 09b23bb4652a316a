// Particle descriptions in the standard emitter plist format (XML property
// lists with the usual emitter keys), one look per name.
#pragma once

#include <string>

#include "tools/assetgen/catalog.h"

namespace assetgen {

/// The XML text of a particle plist.
std::string particlePlist(const ParticleRecipe& recipe);

}  // namespace assetgen
