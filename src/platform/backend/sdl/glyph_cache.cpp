#include "platform/backend/sdl/glyph_cache.h"

#include <string>

namespace backend {

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    constexpr char32_t kReplacement = 0xfffd;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    const int more = lead >= 0xf0 && lead < 0xf5 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc2 && lead < 0xe0 ? 1 : -1;
    if (more < 0 || lead >= 0xf5) return kReplacement;
    char32_t code = lead & (0x3f >> more);
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (byte(at) & 0xc0) != 0x80) return kReplacement;
        code = code << 6 | (byte(at++) & 0x3f);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) return kReplacement;
    return code;
}

GlyphCache::GlyphCache(TTF_Font& font) : font_(font), height_(TTF_FontHeight(&font)) {}

int GlyphCache::Width(std::string_view utf8) {
    int right = 0;
    const int left = Walk(utf8, right, [](const Glyph&, int) {});
    return right - left;
}

bool GlyphCache::Holds(std::string_view utf8) const {
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t codepoint = NextCodePoint(utf8, at);
        if (codepoint < ascii_.size() ? !asciiMade_[codepoint] : !others_.contains(codepoint)) return false;
    }
    return true;
}

const GlyphCache::Glyph* GlyphCache::Find(char32_t codepoint) {
    Glyph* glyph = nullptr;
    if (codepoint < ascii_.size()) {
        glyph = &ascii_[codepoint];
        if (asciiMade_[codepoint]) return glyph->advance > 0 || glyph->width > 0 ? glyph : nullptr;
        asciiMade_[codepoint] = true;
    } else {
        const auto [it, added] = others_.try_emplace(codepoint);
        glyph = &it->second;
        if (!added) return glyph->advance > 0 || glyph->width > 0 ? glyph : nullptr;
    }
    const Uint32 code = static_cast<Uint32>(codepoint);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(&font_, code) || TTF_GlyphMetrics32(&font_, code, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        return nullptr;
    }
    // SDL_ttf places each glyph at the whole pixel below its pen, the pen moving by advances
    // finer than the whole ones the metrics give: a run of 65 copies is 64 advances wider than
    // one copy, which gives the advance to 1/64 pixel.
    char utf8[5] = {};
    if (code < 0x80) {
        utf8[0] = static_cast<char>(code);
    } else if (code < 0x800) {
        utf8[0] = static_cast<char>(0xc0 | code >> 6), utf8[1] = static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        utf8[0] = static_cast<char>(0xe0 | code >> 12), utf8[1] = static_cast<char>(0x80 | (code >> 6 & 0x3f));
        utf8[2] = static_cast<char>(0x80 | (code & 0x3f));
    } else {
        utf8[0] = static_cast<char>(0xf0 | code >> 18), utf8[1] = static_cast<char>(0x80 | (code >> 12 & 0x3f));
        utf8[2] = static_cast<char>(0x80 | (code >> 6 & 0x3f)), utf8[3] = static_cast<char>(0x80 | (code & 0x3f));
    }
    const std::string one = utf8;
    std::string run;
    for (int i = 0; i < 65; ++i) run += one;
    int oneWidth = 0, runWidth = 0, height = 0;
    if (TTF_SizeUTF8(&font_, one.c_str(), &oneWidth, &height) != 0 || TTF_SizeUTF8(&font_, run.c_str(), &runWidth, &height) != 0) {
        return nullptr;
    }
    glyph->advance = std::max(runWidth - oneWidth, 1);
    SDL_Surface* picture = TTF_RenderGlyph32_Blended(&font_, code, SDL_Color{255, 255, 255, 255});
    if (picture && picture->format->BytesPerPixel == 4 && picture->h == height_ && SDL_LockSurface(picture) == 0) {
        glyph->width = picture->w;
        glyph->originX = std::max(0, -minX);
        glyph->offset = pixels_.size();
        pixels_.resize(pixels_.size() + static_cast<std::size_t>(picture->w) * static_cast<std::size_t>(height_));
        const Uint32 alphaMask = picture->format->Amask;
        const int alphaShift = picture->format->Ashift;
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < picture->w; ++x) {
                pixels_[glyph->offset + static_cast<std::size_t>(y * picture->w + x)] =
                    static_cast<Uint8>((row[x] & alphaMask) >> alphaShift);
            }
        }
        SDL_UnlockSurface(picture);
    }
    if (picture) SDL_FreeSurface(picture);
    return glyph;
}

}  // namespace backend
