/*
 * Looks up each required name on disk and turns the failures into one sentence for the user. The
 * two steps are separate: the first yields plain names, and the second looks at the disk again to
 * say what stands in their place. Both join folder and name with "/", so they must be given the
 * same folder.
 */
#include "platform/desktop/asset_check.h"

#include <sys/stat.h>

#include "engine/services/read_file.h"

namespace desktop {

namespace {
// stat follows symbolic links, so a link to a regular file counts as one. A path that cannot be
// examined counts as missing.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    constexpr size_t kShown = 5;
    std::string text = "the asset folder \"" + assetDir + "\" ";
    const std::string folderKind = engine::describeFileKind(assetDir);
    if (folderKind == "nothing") {
        text += "does not exist";
    } else if (folderKind != "a folder") {
        text += "is " + folderKind + ", not a folder";
    } else {
        // A name that is there as a folder or a device is not missing: the
        // user needs to hear what is in its place.
        std::vector<std::string> absent, misplaced;
        for (const std::string& name : missing) {
            const std::string kind = engine::describeFileKind(assetDir + "/" + name);
            if (kind == "nothing")
                absent.push_back("\"" + name + "\"");
            else
                misplaced.push_back("\"" + name + "\" is " + kind + ", not a file");
        }
        // The limit applies to each list on its own: with seven absent and six misplaced names,
        // five of each are shown, each list ending in ", ...".
        auto list = [&](const std::vector<std::string>& items) {
            std::string out;
            for (size_t i = 0; i < items.size() && i < kShown; ++i)
                out += (i ? ", " : "") + items[i];
            if (items.size() > kShown) out += ", ...";
            return out;
        };
        text += "lacks " + std::to_string(missing.size()) + " of the " +
                std::to_string(requiredCount) + " files the game needs";
        if (!absent.empty()) text += ", first " + list(absent);
        // The separator depends on what came before: a colon straight after the count, as in
        // `lacks 1 of the 9 files the game needs: "a.png" is a folder, not a file`, or a semicolon
        // after the absent names.
        if (!misplaced.empty()) text += (absent.empty() ? ": " : "; ") + list(misplaced);
    }
    return text + " (build the mosaico_assets target for the generated pack, or pass --assets DIR)";
}

}  // namespace desktop
