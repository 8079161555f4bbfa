#include "platform/backend/sdl/software_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace backend {
namespace {
/// The first pixel (row or column) whose centre lies at or after `v`, within 0..limit; clamped
/// before it becomes a whole number, as a corner may lie far outside the view.
int FirstCentreFrom(double v, int limit) {
    const double clamped = std::clamp(v - 0.5, 0.0, double(limit));
    const int below = static_cast<int>(clamped);
    return below < clamped ? below + 1 : below;
}

int Round(double v) { return static_cast<int>(v + 0.5); }  // of a value never negative

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n / d - (n % d != 0 && (n < 0) != (d < 0) ? 1 : 0); }

/// Walks an edge with whole-pixel corners from its upper end down, a row at a time, in whole
/// numbers: `first` is the first pixel whose centre lies at or right of where the edge crosses
/// the row's centre line (a centre on the edge counts), as SDL's rasteriser decides it.
struct EdgeStepper {
    std::int64_t first, remainder, denominator, stepFirst, stepRemainder;

    EdgeStepper(std::int64_t topX, std::int64_t topY, std::int64_t bottomX, std::int64_t bottomY, int row) {
        const std::int64_t dy = bottomY - topY, dx = bottomX - topX;
        denominator = 2 * std::max<std::int64_t>(dy, 1);
        // first = ceil(n / denominator), n / denominator being the crossing less half a pixel.
        const std::int64_t n = denominator / 2 * (2 * topX - 1) + (2 * std::int64_t(row) + 1 - 2 * topY) * dx;
        first = -FloorDiv(-n, denominator);
        remainder = first * denominator - n;  // 0 <= remainder < denominator
        stepFirst = FloorDiv(2 * dx, denominator);
        stepRemainder = 2 * dx - stepFirst * denominator;
    }
    void Next() {  // n grows by 2 dx a row
        first += stepFirst;
        remainder -= stepRemainder;
        if (remainder < 0) {
            remainder += denominator;
            ++first;
        }
    }
};

/// `color` over `d` by `alpha` (0..255), red and blue (the bytes at 0 and 16) worked out
/// together apart from green (at 8).
Uint32 Blend(Uint32 d, Uint32 color, Uint32 alpha) {
    const Uint32 keep = 255 - alpha;
    Uint32 rb = (d & 0xff00ff) * keep + (color & 0xff00ff) * alpha + 0x800080;
    Uint32 g = (d & 0xff00) * keep + (color & 0xff00) * alpha + 0x8000;
    rb = (rb + (rb >> 8 & 0xff00ff)) >> 8 & 0xff00ff;  // x / 255, rounded, for each channel
    g = (g + (g >> 8 & 0xff00)) >> 8 & 0xff00;
    return rb | g;
}
}  // namespace

bool SoftwareRasteriser::Supports(const SDL_PixelFormat& format) {
    // Blending works on red and blue together, so the unused byte must be the top one.
    auto low = [](Uint32 mask, Uint8 shift) { return mask >> shift == 0xff && shift <= 16; };
    return format.BytesPerPixel == 4 && format.Amask == 0 && format.Gshift == 8 && low(format.Rmask, format.Rshift) &&
           low(format.Bmask, format.Bshift);
}

SoftwareRasteriser::SoftwareRasteriser(SDL_Surface& surface, const SDL_Rect& viewport)
    : pixels_(static_cast<Uint8*>(surface.pixels) + viewport.y * surface.pitch + viewport.x * 4),
      pitch_(surface.pitch),
      width_(std::clamp(viewport.w, 0, surface.w - viewport.x)),
      height_(std::clamp(viewport.h, 0, surface.h - viewport.y)),
      shift_{surface.format->Rshift, surface.format->Gshift, surface.format->Bshift} {}

void SoftwareRasteriser::Clear(SDL_Surface& surface, const SDL_Rect& viewport, SDL_Color inside, SDL_Color outside) {
    const Uint32 in = SDL_MapRGB(surface.format, inside.r, inside.g, inside.b);
    const Uint32 out = SDL_MapRGB(surface.format, outside.r, outside.g, outside.b);
    const int left = std::clamp(viewport.x, 0, surface.w), right = std::clamp(viewport.x + viewport.w, left, surface.w);
    // The first row of each kind (a bar's, the view's) is filled a word at a time and copied to
    // the others, which goes in wide stores.
    const Uint32* barRow = nullptr;
    const Uint32* viewRow = nullptr;
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
        const bool bar = y < viewport.y || y >= viewport.y + viewport.h;
        const Uint32*& model = bar ? barRow : viewRow;
        if (model) {
            std::memcpy(row, model, static_cast<std::size_t>(surface.w) * 4);
            continue;
        }
        model = row;
        if (bar) {
            SDL_memset4(row, out, static_cast<std::size_t>(surface.w));
            continue;
        }
        SDL_memset4(row, out, static_cast<std::size_t>(left));
        SDL_memset4(row + left, in, static_cast<std::size_t>(right - left));
        SDL_memset4(row + right, out, static_cast<std::size_t>(surface.w - right));
    }
}

void SoftwareRasteriser::FillTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, bool blend) {
    // Corners cut to whole pixels and the pixels whose centres lie inside, as SDL's rasteriser
    // does: an edge through a centre takes it when it is a left edge, not when a right one, so
    // that neighbouring triangles neither overlap nor leave a gap.
    const SDL_Vertex* v[3] = {&a, &b, &c};
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = std::trunc(static_cast<double>(v[i]->position.x));
        y[i] = std::trunc(static_cast<double>(v[i]->position.y));
    }
    const double left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
    const double top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
    if (right < 0.0 || bottom < 0.0 || left > width_ || top > height_) return;
    const double e1x = x[1] - x[0], e1y = y[1] - y[0], e2x = x[2] - x[0], e2y = y[2] - y[0];
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0.0) return;  // no area

    // The colour as a plane over the picture; one colour where it changes by less than a level.
    Plane plane;
    const SDL_Color* color[3] = {&a.color, &b.color, &c.color};
    bool flat = true, flatRows = true;
    for (int k = 0; k < 4; ++k) {
        auto channel = [k](const SDL_Color& col) { return double(k == 0 ? col.r : k == 1 ? col.g : k == 2 ? col.b : col.a); };
        const double c0 = channel(*color[0]), d1 = channel(*color[1]) - c0, d2 = channel(*color[2]) - c0;
        plane.dx[k] = (d1 * e2y - d2 * e1y) / det;
        plane.dy[k] = (d2 * e1x - d1 * e2x) / det;
        plane.start[k] = c0 - plane.dx[k] * x[0] - plane.dy[k] * y[0];
        flatRows = flatRows && std::abs(plane.dx[k]) * (right - left) < 1.0;
        flat = flat && flatRows && std::abs(plane.dy[k]) * (bottom - top) < 1.0;
    }
    Uint32 flatColor = 0;
    int flatAlpha = 255;
    if (flat) {  // the colour at its centre
        const double cx = (x[0] + x[1] + x[2]) / 3.0, cy = (y[0] + y[1] + y[2]) / 3.0;
        int channel[4];
        for (int k = 0; k < 4; ++k) {
            channel[k] = Round(std::clamp(plane.start[k] + plane.dx[k] * cx + plane.dy[k] * cy, 0.0, 255.0));
        }
        flatColor = Pack(channel[0], channel[1], channel[2]);
        if (blend) flatAlpha = channel[3];
        if (flatAlpha == 0) return;
    }

    // Corners from the top down: the long edge 0-2 on one side, 0-1 and then 1-2 on the other.
    // Clamped far enough out that no product below overflows.
    constexpr double kFar = double(1 << 28);
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int i, int j) { return y[i] < y[j]; });
    std::int64_t cx[3], cy[3];
    for (int i = 0; i < 3; ++i) {
        cx[i] = static_cast<std::int64_t>(std::clamp(x[order[i]], -kFar, kFar));
        cy[i] = static_cast<std::int64_t>(std::clamp(y[order[i]], -kFar, kFar));
    }
    const int firstRow = static_cast<int>(std::clamp<std::int64_t>(cy[0], 0, height_));
    const int middleRow = static_cast<int>(std::clamp<std::int64_t>(cy[1], firstRow, height_));
    const int endRow = static_cast<int>(std::clamp<std::int64_t>(cy[2], middleRow, height_));
    if (firstRow >= endRow) return;
    EdgeStepper along(cx[0], cy[0], cx[2], cy[2], firstRow);
    EdgeStepper other = middleRow > firstRow ? EdgeStepper(cx[0], cy[0], cx[1], cy[1], firstRow)
                                             : EdgeStepper(cx[1], cy[1], cx[2], cy[2], firstRow);
    for (int row = firstRow; row < endRow; ++row, along.Next(), other.Next()) {
        if (row == middleRow && row > firstRow) other = EdgeStepper(cx[1], cy[1], cx[2], cy[2], row);
        const double centre = row + 0.5;
        const int from = static_cast<int>(std::clamp<std::int64_t>(std::min(along.first, other.first), 0, width_));
        const int to = static_cast<int>(std::clamp<std::int64_t>(std::max(along.first, other.first), 0, width_));
        if (to <= from) continue;
        Uint32* pixels = reinterpret_cast<Uint32*>(pixels_ + row * pitch_);
        if (flat) {
            FillSpan(pixels, from, to, flatColor, flatAlpha);
        } else if (flatRows) {  // the colour at the row's middle
            const double middle = (from + to) * 0.5;
            auto at = [&](int k) { return Round(std::clamp(plane.start[k] + plane.dx[k] * middle + plane.dy[k] * centre, 0.0, 255.0)); };
            FillSpan(pixels, from, to, Pack(at(0), at(1), at(2)), blend ? at(3) : 255);
        } else {
            FillShadedSpan(pixels, from, to, plane, centre, blend);
        }
    }
}

void SoftwareRasteriser::FillSpan(Uint32* row, int from, int to, Uint32 color, int alpha) {
    if (alpha == 255) {
        SDL_memset4(row + from, color, static_cast<std::size_t>(to - from));
        return;
    }
    for (int i = from; i < to; ++i) row[i] = Blend(row[i], color, static_cast<Uint32>(alpha));
}

void SoftwareRasteriser::DrawCoverage(const Uint8* coverage, int width, int height, const SDL_FRect& target,
                                      SDL_Color color, bool mirrored) {
    if (width <= 0 || height <= 0 || !(target.w > 0.0f) || !(target.h > 0.0f)) return;
    const double stepX = width / double(target.w), stepY = height / double(target.h);
    const int fromX = FirstCentreFrom(target.x, width_), toX = FirstCentreFrom(double(target.x) + target.w, width_);
    const int fromY = FirstCentreFrom(target.y, height_), toY = FirstCentreFrom(double(target.y) + target.h, height_);
    const Uint32 packed = Pack(color.r, color.g, color.b);
    for (int y = fromY; y < toY; ++y) {
        const int sourceY = std::min(static_cast<int>((y + 0.5 - target.y) * stepY), height - 1);
        const Uint8* source = coverage + static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(width);
        auto* row = reinterpret_cast<Uint32*>(pixels_ + y * pitch_);
        for (int x = fromX; x < toX; ++x) {
            int sourceX = std::min(static_cast<int>((x + 0.5 - target.x) * stepX), width - 1);
            if (mirrored) sourceX = width - 1 - sourceX;
            const Uint32 cover = source[sourceX];
            if (cover == 0) continue;
            row[x] = Blend(row[x], packed, (cover * color.a + 127) / 255);
        }
    }
}

void SoftwareRasteriser::FillShadedSpan(Uint32* row, int from, int to, const Plane& plane, double y, bool blend) const {
    auto at = [&](int k, double x) { return std::clamp(plane.start[k] + plane.dx[k] * x + plane.dy[k] * y, 0.0, 255.0); };
    double first[4], last[4];
    bool oneColour = to - from == 1;
    if (!oneColour) {
        double change = 0.0;
        for (int k = 0; k < 4; ++k) {
            first[k] = at(k, from + 0.5);
            last[k] = at(k, to - 0.5);
            change = std::max(change, std::abs(last[k] - first[k]));
        }
        oneColour = change < 1.0;
    }
    if (oneColour) {  // the colour at the span's middle
        const double middle = (from + to) * 0.5;
        FillSpan(row, from, to, Pack(Round(at(0, middle)), Round(at(1, middle)), Round(at(2, middle))),
                 blend ? Round(at(3, middle)) : 255);
        return;
    }
    // Channels in 16.16 fixed point, stepped per pixel from the first centre to the last.
    int value[4], step[4];
    for (int k = 0; k < 4; ++k) {
        value[k] = static_cast<int>(first[k] * 65536.0 + 32768.0);
        step[k] = static_cast<int>((last[k] - first[k]) * 65536.0 / (to - from - 1));
    }
    if (!blend) value[3] = 255 << 16, step[3] = 0;
    for (int i = from; i < to; ++i) {
        FillSpan(row, i, i + 1, Pack(value[0] >> 16, value[1] >> 16, value[2] >> 16), value[3] >> 16);
        for (int k = 0; k < 4; ++k) value[k] += step[k];
    }
}

}  // namespace backend
