// Where asset files are found.
//
// Every picture, particle description and font is named by its file name in
// game code ("maintext.png"); the engine resolves names against one asset
// folder that the platform sets once at start-up. The folder itself is kept
// by engine/services/asset_folder.h, so that services below the core (audio)
// resolve names the same way.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The asset folder and name resolution.
class FileUtils {
  public:
    /// Sets the folder that relative file names are resolved against. Also
    /// forgets cached textures, so a new folder is read afresh.
    static void setAssetDir(std::string dir);
    static const std::string& assetDir();
    /// `name` joined to the asset folder; absolute names are kept as they are.
    static std::string fullPath(std::string_view name);
    static bool fileExists(std::string_view name);
};

}  // namespace engine
