// The glyphs of one font at one size for drawing text without a texture per text: each glyph
// is rendered once by SDL_ttf, on first use, as coverage (a byte a pixel), and a line is laid
// out from the glyphs' advances as SDL_ttf lays it out, so that a new text (a new score) costs
// no rendering and no allocation once its characters have been seen.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

namespace backend {

class GlyphCache {
public:
    struct Glyph {
        int width = 0;    // of its picture, which is height() rows high
        int originX = 0;  // where in the picture the pen stands
        int advance = 0;  // in 1/64 pixel
        std::size_t offset = 0;  // of its picture in the cache's pixels
    };
    /// Where a line's glyphs lie: x of the picture's left edge, relative to the line's.
    struct Placed {
        const Glyph* glyph;
        const Uint8* picture;
        int x;
    };

    /// Does not own the font, which must outlive the cache.
    explicit GlyphCache(TTF_Font& font);

    /// The line's picture width, as SDL_ttf would render it (0 for an empty line).
    int Width(std::string_view utf8);
    /// Calls `draw(placed)` for each glyph of the line that shows something.
    template <typename Draw>
    void Lay(std::string_view utf8, Draw&& draw);
    int height() const { return height_; }
    /// Whether every glyph of the line has been rendered (or found missing) already.
    bool Holds(std::string_view utf8) const;

private:
    /// The glyph, rendered on first use; null when the font cannot render it.
    const Glyph* Find(char32_t codepoint);
    /// Calls `each(glyph, x)` for each glyph with its picture's left edge relative to the pen's
    /// start; returns the leftmost edge, and in `right` the rightmost.
    template <typename Each>
    int Walk(std::string_view utf8, int& right, Each&& each);

    TTF_Font& font_;
    int height_;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiMade_{};
    std::map<char32_t, Glyph> others_;  // null glyphs are kept as width 0, advance 0
    std::vector<Uint8> pixels_;
};

/// The next code point of `text` from `at`, which it moves past it (U+FFFD for a bad byte).
char32_t NextCodePoint(std::string_view text, std::size_t& at);

template <typename Each>
int GlyphCache::Walk(std::string_view utf8, int& right, Each&& each) {
    int left = 0, pen = 0;  // pen in 1/64 pixel
    right = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Glyph* glyph = Find(NextCodePoint(utf8, at));
        if (!glyph) continue;
        const int x = pen / 64 - glyph->originX;
        left = std::min(left, x);
        right = std::max(right, x + glyph->width);
        each(*glyph, x);
        pen += glyph->advance;
        right = std::max(right, pen / 64);  // the line reaches its pen's end at least
    }
    return left;
}

template <typename Draw>
void GlyphCache::Lay(std::string_view utf8, Draw&& draw) {
    int right = 0;
    const int left = Walk(utf8, right, [](const Glyph&, int) {});
    Walk(utf8, right, [&](const Glyph& glyph, int x) {
        if (glyph.width > 0) draw(Placed{&glyph, pixels_.data() + glyph.offset, x - left});
    });
}

}  // namespace backend
