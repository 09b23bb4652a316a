/*
 * Forwards asset lookups to the asset_folder service, which holds the folder, and keeps the
 * texture cache in step with it.
 */
#include "engine/core/file_utils.h"

#include "engine/core/texture_cache.h"
#include "engine/services/asset_folder.h"

namespace engine {

void FileUtils::setAssetDir(std::string dir) {
    asset_folder::set(std::move(dir));
    // Runs after the switch, so later loads resolve against the new folder.
    TextureCache::getInstance()->removeAllTextures();
}

const std::string& FileUtils::assetDir() {
    return asset_folder::get();
}

std::string FileUtils::fullPath(std::string_view name) {
    return asset_folder::fullPath(name);
}

bool FileUtils::fileExists(std::string_view name) {
    return asset_folder::fileExists(name);
}

}  // namespace engine
