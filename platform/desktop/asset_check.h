// The pre-launch check of the asset folder: the game names its files as it
// goes, so a folder that lacks some would only show up as blank sprites or
// silence deep into play. Checking every name up front gives one clear
// message instead.
#pragma once

#include <string>
#include <vector>

namespace desktop {

/// The names of `required` that are not regular files in `assetDir`, in
/// the order given.
std::vector<std::string> missingAssets(const std::string& assetDir,
                                       const std::vector<std::string>& required);

/// One line for the user: "" when nothing is missing, else the count and the
/// first few missing names (and what to do about it).
std::string describeMissingAssets(const std::string& assetDir,
                                  const std::vector<std::string>& missing, size_t requiredCount);

}  // namespace desktop
