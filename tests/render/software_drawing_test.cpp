// The software drawing that writes the renderer's surface itself must give SDL's own pictures:
// triangles cover exactly the pixels SDL's rasteriser covers, and lines laid out from cached
// glyphs are SDL_ttf's rendering of the whole line.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl/glyph_cache.h"
#include "platform/backend/sdl/software_rasteriser.h"
#include "platform/engine/ui/text_label.h"

namespace {

struct Corners {
    float ax, ay, bx, by, cx, cy;
};

class SoftwareRasteriserTest : public testing::TestWithParam<Corners> {};

TEST_P(SoftwareRasteriserTest, CoversThePixelsSdlCovers) {
    constexpr int kSize = 64;
    const Corners c = GetParam();
    const SDL_Color red{255, 0, 0, 255};
    const SDL_Vertex vertices[3] = {{{c.ax, c.ay}, red, {0, 0}}, {{c.bx, c.by}, red, {0, 0}}, {{c.cx, c.cy}, red, {0, 0}}};
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(ours && sdls);
    ASSERT_TRUE(backend::SoftwareRasteriser::Supports(*ours->format));
    SDL_FillRect(ours, nullptr, 0);
    SDL_FillRect(sdls, nullptr, 0);
    // Through a viewport away from the corner, so that its offset and its clipping count too.
    const SDL_Rect viewport{3, 5, kSize - 10, kSize - 12};
    backend::SoftwareRasteriser(*ours, viewport).FillTriangle(vertices[0], vertices[1], vertices[2], false);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls);
    ASSERT_NE(renderer, nullptr);
    SDL_RenderSetViewport(renderer, &viewport);
    const SDL_Rect clip{0, 0, viewport.w, viewport.h};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_RenderGeometry(renderer, nullptr, vertices, 3, nullptr, 0);
    SDL_RenderFlush(renderer);
    int covered = 0, different = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch);
        const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdls->pixels) + y * sdls->pitch);
        for (int x = 0; x < kSize; ++x) {
            covered += b[x] != 0 ? 1 : 0;
            different += (a[x] != 0) != (b[x] != 0) ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(different, 0) << "of " << covered << " pixels SDL covers";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
}

INSTANTIATE_TEST_SUITE_P(Triangles, SoftwareRasteriserTest,
                         testing::Values(Corners{2, 2, 40, 9, 17, 45},                  // clockwise
                                         Corners{2, 2, 17, 45, 40, 9},                  // counter-clockwise
                                         Corners{10.7f, 3.2f, 11.9f, 50.5f, 13.4f, 20},  // thin, fractional corners
                                         Corners{-30, -20, 90, 10, 20, 80},             // corners outside the view
                                         Corners{0, 0, 30, 0, 0, 30},                   // edges along pixel lines
                                         Corners{5, 40, 50, 40, 27, 10}));              // flat bottom

TEST(GlyphCacheTest, LinesAreWhatSdlTtfRendersForThem) {
    ASSERT_EQ(TTF_Init(), 0);
    struct Case {
        const char* text;
        int size;
    };
    for (const Case& c : {Case{"Play", 40}, Case{"HighScore :  15", 24}, Case{"Sploof", 57}, Case{"j1 Avoid", 33},
                          Case{"\xe2\x98\x85 \xc3\xa9t\xc3\xa9", 30}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
        TTF_Font* font = TTF_OpenFont(engine::kDefaultFontFile, c.size);
        ASSERT_NE(font, nullptr);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, c.text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(line, nullptr);
        backend::GlyphCache cache(*font);
        const int width = cache.Width(c.text);
        ASSERT_EQ(width, line->w);
        ASSERT_EQ(cache.height(), line->h);
        std::vector<int> ours(static_cast<std::size_t>(width * line->h), 0);
        cache.Lay(c.text, [&](const backend::GlyphCache::Placed& placed) {
            for (int y = 0; y < line->h; ++y) {
                for (int x = 0; x < placed.glyph->width; ++x) {
                    const int at = placed.x + x;
                    if (at < 0 || at >= width) continue;
                    int& pixel = ours[static_cast<std::size_t>(y * width + at)];
                    pixel = std::max(pixel, int(placed.picture[y * placed.glyph->width + x]));
                }
            }
        });
        long difference = 0;
        for (int y = 0; y < line->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(line->pixels) + y * line->pitch);
            for (int x = 0; x < width; ++x) {
                const int theirs = int((row[x] & line->format->Amask) >> line->format->Ashift);
                difference += std::abs(theirs - ours[static_cast<std::size_t>(y * width + x)]);
            }
        }
        // Overlapping glyphs may combine their edges a little differently; nothing may move.
        EXPECT_LE(difference, width * line->h / 50);
        SDL_FreeSurface(line);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
