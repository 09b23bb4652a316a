#include "engine/core/file_utils.h"

#include <sys/stat.h>

#include "engine/core/texture_cache.h"

namespace engine {

namespace {
std::string& dirStorage() {
    static std::string dir;
    return dir;
}
}  // namespace

void FileUtils::setAssetDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dirStorage() = std::move(dir);
    TextureCache::getInstance()->removeAllTextures();
}

const std::string& FileUtils::assetDir() {
    return dirStorage();
}

std::string FileUtils::fullPath(std::string_view name) {
    const std::string& dir = dirStorage();
    if (name.empty() || name.front() == '/' || dir.empty()) return std::string(name);
    std::string path = dir;
    path.push_back('/');
    path.append(name);
    return path;
}

bool FileUtils::fileExists(std::string_view name) {
    if (name.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine
