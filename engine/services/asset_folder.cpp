/*
 * Keeps one process-wide folder string in a function-local static and joins relative names to it
 * whenever a path is needed.
 */
#include "engine/services/asset_folder.h"

#include <sys/stat.h>

namespace engine::asset_folder {

namespace {
std::string& dirStorage() {
    static std::string dir;
    return dir;
}
}  // namespace

// The size test leaves a lone "/" intact; "assets//" becomes "assets".
void set(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dirStorage() = std::move(dir);
}

const std::string& get() {
    return dirStorage();
}

std::string fullPath(std::string_view name) {
    const std::string& dir = dirStorage();
    // An empty name stays empty instead of turning into the folder itself.
    if (name.empty() || name.front() == '/' || dir.empty()) return std::string(name);
    std::string path = dir;
    path.push_back('/');
    path.append(name);
    return path;
}

bool fileExists(std::string_view name) {
    if (name.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine::asset_folder
