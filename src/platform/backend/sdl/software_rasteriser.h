// Draws untextured triangles with a colour per corner straight into the pixels of a 32-bit
// surface without an alpha channel (a software renderer's target), opaque or blended by the
// colours' alpha, covering the pixels SDL's own rasteriser covers; and text's glyphs from their
// coverage. It allocates nothing.
#pragma once

#include <SDL.h>

namespace backend {

class SoftwareRasteriser {
public:
    /// Whether pixels of this format can be drawn: four bytes each, red, green and blue in the
    /// lower three, the top one unused.
    static bool Supports(const SDL_PixelFormat& format);

    /// Fills the surface: `viewport` with `inside`, the rest with `outside`.
    static void Clear(SDL_Surface& surface, const SDL_Rect& viewport, SDL_Color inside, SDL_Color outside);

    /// Draws into `viewport` of `surface` (which must be supported, and locked where it must
    /// be; the viewport's corner lies within it): corners are relative to the viewport's top
    /// left, and nothing lands outside it.
    SoftwareRasteriser(SDL_Surface& surface, const SDL_Rect& viewport);

    void FillTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, bool blend);
    /// Blends `color` over `target` (viewport pixels) by a coverage picture of `width` x
    /// `height` bytes stretched over it, each pixel taking the picture's nearest one;
    /// `mirrored` flips the picture left to right.
    void DrawCoverage(const Uint8* coverage, int width, int height, const SDL_FRect& target, SDL_Color color,
                      bool mirrored);

private:
    /// The colour of channel k at a point: start + dx * x + dy * y (pixel centres, 0..255).
    struct Plane {
        double start[4], dx[4], dy[4];
    };
    /// Writes (alpha 255) or blends one colour over pixels from..to-1 of a row.
    static void FillSpan(Uint32* row, int from, int to, Uint32 color, int alpha);
    /// The same with the plane's colour at each pixel of the row at height `y`.
    void FillShadedSpan(Uint32* row, int from, int to, const Plane& plane, double y, bool blend) const;
    Uint32 Pack(int r, int g, int b) const {
        return Uint32(r) << shift_[0] | Uint32(g) << shift_[1] | Uint32(b) << shift_[2];
    }

    Uint8* pixels_;  // the viewport's top left pixel
    int pitch_;
    int width_, height_;  // of the viewport within the surface
    int shift_[3];        // of red, green and blue
};

}  // namespace backend
