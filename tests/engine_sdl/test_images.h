// Small PNG files for renderer tests, written into a fresh folder.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Owns its folder: the constructor makes it and the destructor deletes it with everything inside.
// Pass it by reference, since a copy would delete the folder at its own end.
struct TestImageDir {
    std::string path;

    TestImageDir() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/mosaico-sdl-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "/tmp";
    }
    ~TestImageDir() { std::system(("rm -rf '" + path + "'").c_str()); }

    /// A w × h image of one colour (0xRRGGBBAA).
    std::string solid(const std::string& name, int w, int h, uint32_t rgba) const {
        // RGBA32 keeps the bytes in the order R, G, B, A on any machine.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
        IMG_SavePNG(s, (path + "/" + name).c_str());
        SDL_FreeSurface(s);
        return name;
    }

    /// A w × h image in four quadrants of one colour each.
    std::string quadrants(const std::string& name, int w, int h, uint32_t topLeft,
                          uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto fill = [s](int x, int y, int qw, int qh, uint32_t c) {
            SDL_Rect r{x, y, qw, qh};
            SDL_FillRect(s, &r,
                         SDL_MapRGBA(s->format, c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255));
        };
        // The right and lower parts take what the halves leave over, so odd sizes are covered too:
        // a width of 5 splits into 2 and 3.
        fill(0, 0, w / 2, h / 2, topLeft);
        fill(w / 2, 0, w - w / 2, h / 2, topRight);
        fill(0, h / 2, w / 2, h - h / 2, bottomLeft);
        fill(w / 2, h / 2, w - w / 2, h - h / 2, bottomRight);
        IMG_SavePNG(s, (path + "/" + name).c_str());
        SDL_FreeSurface(s);
        return name;
    }
};
