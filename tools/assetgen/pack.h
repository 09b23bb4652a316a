// Writing the asset pack: every catalog entry made by its recipe, in
// parallel, then "manifest.json". The same catalog and seeds give the same
// bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct PackOptions {
    std::string outDir;
    int jobs = 0;                   ///< worker threads; 0: one per core
    std::vector<std::string> only;  ///< when not empty: just these file names
};

struct PackReport {
    int files = 0;
    uint64_t bytes = 0;
    double seconds = 0;
};

/// Writes the pack into opts.outDir (created if needed). The manifest is
/// written last and only when every file was written, so a failed run never
/// leaves a manifest that claims a complete pack. Returns false with the
/// first failure, one line naming the file.
bool generatePack(const PackOptions& opts, PackReport& report, std::string& error);

}  // namespace assetgen
