// mosaico_assetgen: writes the complete generated asset pack.
//
//   mosaico_assetgen --out DIR [--jobs N] [--only NAME]... [--quiet]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/pack.h"

// Parses the command line into pack options, runs generatePack once, and exits with 0 on success,
// 1 when generation fails or 2 on bad usage.
int main(int argc, char** argv) {
    assetgen::PackOptions opts;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value flag in last place fails the i + 1 < argc test and ends in the usage branch;
        // otherwise ++i consumes the value so it isn't parsed as a flag.
        if (arg == "--out" && i + 1 < argc) {
            opts.outDir = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            opts.jobs = std::atoi(argv[++i]);
        } else if (arg == "--only" && i + 1 < argc) {
            opts.only.push_back(argv[++i]);
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(
                stderr,
                "usage: mosaico_assetgen --out DIR [--jobs N] [--only NAME]... [--quiet]\n");
            return 2;
        }
    }
    // Also catches an empty string passed to --out.
    if (opts.outDir.empty()) {
        std::fprintf(stderr, "mosaico_assetgen: --out DIR is required\n");
        return 2;
    }
    assetgen::PackReport report;
    std::string error;
    if (!assetgen::generatePack(opts, report, error)) {
        std::fprintf(stderr, "mosaico_assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!quiet) {
        // Megabytes are decimal: 2,500,000 bytes prints as 2.5 MB.
        std::printf("mosaico_assetgen: %d files, %.1f MB in %.2f s -> %s\n", report.files,
                    report.bytes / 1e6, report.seconds, opts.outDir.c_str());
    }
    return 0;
}
