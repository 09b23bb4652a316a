// The one asset folder that every file name in game code is resolved
// against ("maintext.png", "add.mp3"). The platform sets it once at start-up
// through FileUtils (engine/core/file_utils.h), which also forgets cached
// textures; the services below the core, such as audio, read it here.
#pragma once

#include <string>
#include <string_view>

namespace engine::asset_folder {

/// Stores `dir` (trailing slashes dropped) as the folder names resolve against.
void set(std::string dir);
const std::string& get();
/// `name` joined to the asset folder; absolute names are kept as they are.
std::string fullPath(std::string_view name);
/// Whether `name` resolves to a regular file.
bool fileExists(std::string_view name);

}  // namespace engine::asset_folder
