// PNG files of the pack, through libpng with one fixed, fast compression
// level: the pack is rebuilt on every change of the generator, so encoding
// speed matters more than the last few percent of size.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

/// Encodes `img` as PNG bytes; opaque images are written without an alpha
/// channel. Returns false (with `error` set) when libpng fails.
bool encodePng(const Image& img, std::vector<unsigned char>& out, std::string& error);

/// Decodes a PNG file into RGBA. Returns false with `error` naming the file.
bool readPng(const std::string& path, Image& img, std::string& error);

}  // namespace assetgen
