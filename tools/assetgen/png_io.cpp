#include "tools/assetgen/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace assetgen {

namespace {

// The pack ships once and loads many times, so it is packed hard. Level 9
// walks long match chains through the small filtered differences of the
// pictures' soft gradients; a 4 KiB window, a few rows of a picture, keeps
// nearly all of its gain (within 2 %) at a third of the time.
constexpr int kCompressionLevel = 9;
constexpr int kWindowBits = 12;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

bool isOpaque(const Image& img) {
    for (const Rgba& p : img.pixels) {
        if (p.a != 255) return false;
    }
    return true;
}

}  // namespace

bool encodePng(const Image& img, std::vector<unsigned char>& out, std::string& error) {
    static_assert(sizeof(Rgba) == 4, "Rgba is read and written as packed RGBA bytes");
    out.clear();
    // volatile: read after a longjmp back into this frame.
    const volatile bool opaque = isOpaque(img);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        error = "libpng: cannot create a write struct";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng: cannot create an info struct";
        return false;
    }
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> row(static_cast<size_t>(img.width) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng: encoding failed";
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, img.width, img.height, 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_compression_window_bits(png, kWindowBits);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgba& p = img.at(x, y);
            unsigned char* d = &row[static_cast<size_t>(x) * channels];
            d[0] = p.r, d[1] = p.g, d[2] = p.b;
            if (!opaque) d[3] = p.a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readPng(const std::string& path, Image& img, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    img = Image(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, img.pixels.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace assetgen
