#include "platform/desktop/asset_check.h"

#include <sys/stat.h>

namespace desktop {

namespace {
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::vector<std::string> missingAssets(const std::string& assetDir,
                                       const std::vector<std::string>& required) {
    std::vector<std::string> missing;
    for (const std::string& name : required)
        if (!isRegularFile(assetDir + "/" + name)) missing.push_back(name);
    return missing;
}

std::string describeMissingAssets(const std::string& assetDir,
                                  const std::vector<std::string>& missing, size_t requiredCount) {
    if (missing.empty()) return {};
    std::string text;
    if (!isDirectory(assetDir)) {
        text = "the asset folder \"" + assetDir + "\" does not exist";
    } else {
        text = "the asset folder \"" + assetDir + "\" lacks " + std::to_string(missing.size()) +
               " of the " + std::to_string(requiredCount) + " files the game needs, first ";
        constexpr size_t kShown = 5;
        for (size_t i = 0; i < missing.size() && i < kShown; ++i)
            text += (i ? ", \"" : "\"") + missing[i] + "\"";
        if (missing.size() > kShown) text += ", ...";
    }
    return text + " (build the mosaico_assets target for the generated pack, or pass --assets DIR)";
}

}  // namespace desktop
