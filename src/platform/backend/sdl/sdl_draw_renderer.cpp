#include "platform/backend/sdl/sdl_draw_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/backend/sdl/software_rasteriser.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/text_label.h"

namespace backend {
namespace {
constexpr std::uint64_t kTextKeepFrames = 120;  // a text texture unused this long is dropped
constexpr int kMaxFontSize = 512;
constexpr int kTextSettleFrames = 30;  // frames at one new size before a text is rendered at it
constexpr std::size_t kBatchRoom = 4096;  // vertices
constexpr int kGlyphsSettleFrames = 30;  // frames in a row at a size before glyphs are rendered at it

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const engine::Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

/// The font size the run is drawn at; 0 when it is too small to read.
int FontSize(const engine::TextRun& run) {
    if (!(run.pixelSize >= 1.0f)) return 0;
    return std::min(static_cast<int>(std::lround(run.pixelSize)), kMaxFontSize);
}
}  // namespace

SdlDrawRenderer::SdlDrawRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {
    vertices_.reserve(kBatchRoom);  // room for the largest batch a frame of the game draws, and more
    indices_.reserve(2 * kBatchRoom);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 white = 0xffffffff;
        if (white_) SDL_UpdateTexture(white_, nullptr, &white, 4);
    }
}

bool SdlDrawRenderer::DefaultFontAvailable(std::string& error) {
    TTF_Font* font = TTF_OpenFont(engine::kDefaultFontFile, 16);
    if (font) {
        TTF_CloseFont(font);
        return true;
    }
    error = std::string("cannot open the font \"") + engine::kDefaultFontFile + "\" (Debian package fonts-dejavu-core): " +
            TTF_GetError();
    return false;
}

SdlDrawRenderer::~SdlDrawRenderer() {
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [key, entry] : sprites_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, entry] : texts_) DestroyTextTextures(entry);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

void SdlDrawRenderer::Render(const engine::DrawList& list, const SDL_Rect& viewport, bool firstOfScene) {
    ++frame_;
    firstOfScene_ = firstOfScene;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color background = ToSdl(list.clearColor());
    SDL_Surface* direct = DirectTarget();
    if (direct) {
        // SDL clears with stores that bypass the cache, so that the drawing after it reads and
        // writes the picture from memory; cleared here, the picture is at hand.
        SDL_RenderFlush(renderer_);
        const bool lock = SDL_MUSTLOCK(direct);
        if (!lock || SDL_LockSurface(direct) == 0) {
            SoftwareRasteriser::Clear(*direct, viewport, background, kLetterboxColor);
            if (lock) SDL_UnlockSurface(direct);
        }
    } else {
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer_);
        FillLetterbox(viewport);
    }

    SDL_RenderSetViewport(renderer_, &viewport);
    const SDL_Rect clip{0, 0, viewport.w, viewport.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    const auto batches = list.geometry();
    for (const engine::DrawList::Item& item : list.items()) {
        if (item.kind == engine::DrawList::Item::Kind::Text) {
            DrawText(list.texts()[item.index], viewport, direct);
            continue;
        }
        const engine::GeometryBatch& batch = batches[item.index];
        if (batch.indices.empty()) continue;
        ConvertVertices(batch);
        if (direct && !batch.texture) {
            DrawUntexturedDirect(batch, *direct, viewport);
            continue;
        }
        indices_.assign(batch.indices.begin(), batch.indices.end());
        SubmitTriangles(batch.texture ? TextureFor(batch.texture) : nullptr, batch.blend);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    EvictUnused();
}

void SdlDrawRenderer::FillLetterbox(const SDL_Rect& viewport) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Rect bars[4];
    int count = 0;
    if (viewport.x > 0) bars[count++] = {0, 0, viewport.x, height};
    if (viewport.x + viewport.w < width) bars[count++] = {viewport.x + viewport.w, 0, width - viewport.x - viewport.w, height};
    if (viewport.y > 0) bars[count++] = {0, 0, width, viewport.y};
    if (viewport.y + viewport.h < height) bars[count++] = {0, viewport.y + viewport.h, width, height - viewport.y - viewport.h};
    if (count == 0) return;
    SDL_SetRenderDrawColor(renderer_, kLetterboxColor.r, kLetterboxColor.g, kLetterboxColor.b, kLetterboxColor.a);
    SDL_RenderFillRects(renderer_, bars, count);
}

void SdlDrawRenderer::ConvertVertices(const engine::GeometryBatch& batch) {
    // Texture coordinates stay within the outer texels' centres: SDL's software renderer reads
    // a row past the picture for a coordinate of exactly 1.
    engine::Vector2 uvMin(0.0f), uvMax(1.0f);
    if (batch.texture && batch.texture->width() > 0 && batch.texture->height() > 0) {
        uvMin = engine::Vector2(0.5f / static_cast<float>(batch.texture->width()),
                                0.5f / static_cast<float>(batch.texture->height()));
        uvMax = engine::Vector2(1.0f) - uvMin;
    }
    vertices_.resize(batch.vertices.size());
    for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
        const engine::DrawVertex& v = batch.vertices[i];
        const engine::Vector2 uv = glm::clamp(v.uv, uvMin, uvMax);
        vertices_[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {uv.x, uv.y}};
    }
}

void SdlDrawRenderer::SubmitTriangles(SDL_Texture* texture, engine::BlendMode blend) {
    if (indices_.empty()) return;
    // SDL's software renderer takes two consecutive triangles that share two vertex indices for
    // a rectangle and fills their bounding box, which is wrong for any other pair (a fan, a
    // strip). A copy of one shared vertex breaks the pair up and changes nothing on screen.
    for (std::size_t t = 3; t + 2 < indices_.size(); t += 3) {
        int shared = 0;
        for (std::size_t a = t - 3; a < t; ++a) {
            for (std::size_t b = t; b < t + 3; ++b) shared += indices_[a] == indices_[b] ? 1 : 0;
        }
        if (shared < 2) continue;
        vertices_.push_back(vertices_[static_cast<std::size_t>(indices_[t])]);
        indices_[t] = static_cast<int>(vertices_.size()) - 1;
    }
    const SDL_BlendMode mode = blend == engine::BlendMode::Blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (!texture && mode == SDL_BLENDMODE_BLEND && software_) texture = white_;
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

SDL_Surface* SdlDrawRenderer::DirectTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* surface = target_;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;  // the one the renderer draws in
    }
    return surface && SoftwareRasteriser::Supports(*surface->format) ? surface : nullptr;
}

void SdlDrawRenderer::DrawUntexturedDirect(const engine::GeometryBatch& batch, SDL_Surface& target,
                                           const SDL_Rect& viewport) {
    SDL_RenderFlush(renderer_);  // what was queued before lies below
    const bool lock = SDL_MUSTLOCK(&target);
    if (lock && SDL_LockSurface(&target) != 0) return;
    SoftwareRasteriser rasteriser(target, viewport);
    const bool blend = batch.blend == engine::BlendMode::Blend;
    for (std::size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
        rasteriser.FillTriangle(vertices_[static_cast<std::size_t>(batch.indices[t])],
                                vertices_[static_cast<std::size_t>(batch.indices[t + 1])],
                                vertices_[static_cast<std::size_t>(batch.indices[t + 2])], blend);
    }
    if (lock) SDL_UnlockSurface(&target);
}

SDL_Texture* SdlDrawRenderer::TextureFor(const std::shared_ptr<const engine::Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
    if (it != sprites_.end()) {  // a new sprite at the address of a dead one
        SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
    SDL_Texture* texture = MakeTexture(*sprite);
    if (texture) sprites_[sprite.get()] = {sprite, texture};
    return texture;
}

SDL_Texture* SdlDrawRenderer::MakeTexture(const engine::Sprite& sprite) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite.width(), sprite.height());
    if (!texture) {
        engine::Debug::Log("Renderer: cannot make a texture of \"{}\": {}", sprite.name(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, sprite.pixels().data(), sprite.width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TTF_Font* SdlDrawRenderer::FontFor(const std::string& file, int size) {
    const auto key = std::make_pair(file, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font && !fontErrorLogged_) {
        engine::Debug::Log("Renderer: cannot open the font \"{}\": {}", file, TTF_GetError());
        fontErrorLogged_ = true;
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_[key] = font;
    return font;
}

SdlDrawRenderer::TextTexture* SdlDrawRenderer::TextFor(const engine::TextRun& run, int size) {
    auto it = texts_.find(std::pair<std::string_view, std::string_view>(run.fontFile, run.text));
    if (it == texts_.end()) {
        TextTexture entry{};
        if (!RenderText(run, size, entry)) return nullptr;
        it = texts_.emplace(TextKey{run.fontFile, run.text}, entry).first;
    }
    TextTexture& entry = it->second;
    entry.lastUsed = frame_;
    if (size == entry.size) {
        entry.wantedFrames = 0;
        return &entry;
    }
    // A size that keeps changing (a label's pop) is scaled from the texture at hand; one that
    // stays gets a texture of its own.
    if (size != entry.wantedSize) {
        entry.wantedSize = size;
        entry.wantedFrames = 0;
    }
    if (++entry.wantedFrames >= kTextSettleFrames) RenderText(run, size, entry);
    return &entry;
}

bool SdlDrawRenderer::RenderText(const engine::TextRun& run, int size, TextTexture& entry) {
    int width = 0, height = 0;
    SDL_Texture* texture = MakeTextTexture(run, size, width, height);
    if (!texture) return false;
    DestroyTextTextures(entry);
    entry = {texture, size, width, height, frame_, size, 0};
    return true;
}

SDL_Texture* SdlDrawRenderer::MakeTextTexture(const engine::TextRun& run, int size, int& width, int& height) {
    TTF_Font* font = FontFor(run.fontFile, size);
    if (!font) return nullptr;
    // Rendered white and tinted when drawn, so a colour animation reuses the texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The software renderer scales a blended picture smoothly only through temporary surfaces.
    SDL_SetTextureScaleMode(texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* SdlDrawRenderer::TintedTexture(const engine::TextRun& run, TextTexture& text, SDL_Color color) {
    auto same = [&](SDL_Color c) { return c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a; };
    if (same(text.tint)) {
        text.secondUsedLast = false;
        return text.texture;
    }
    if (text.second && same(text.secondTint)) {
        text.secondUsedLast = true;
        return text.second;
    }
    if (!text.second && software_) {
        int width = 0, height = 0;
        text.second = MakeTextTexture(run, text.size, width, height);
        if (text.second && (width != text.width || height != text.height)) {
            SDL_DestroyTexture(text.second);
            text.second = nullptr;
        }
        text.secondUsedLast = false;  // so that the new copy takes the colour
    }
    const bool useSecond = text.second && !text.secondUsedLast;
    SDL_Texture* texture = useSecond ? text.second : text.texture;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    (useSecond ? text.secondTint : text.tint) = color;
    text.secondUsedLast = useSecond;
    return texture;
}

void SdlDrawRenderer::DestroyTextTextures(TextTexture& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    if (text.second) SDL_DestroyTexture(text.second);
    text.texture = text.second = nullptr;
}

namespace {
/// Where a line of `width` x `height` pixels (at the size it was made at, `exact`ly that size
/// when true) goes for the run, in viewport pixels.
SDL_FRect LineTarget(const engine::TextRun& run, float width, float height, bool exact) {
    float x = run.anchor.x;
    if (run.alignment == engine::TextAlignment::Center) x -= width * 0.5f;
    if (run.alignment == engine::TextAlignment::Right) x -= width;
    return {std::round(x), std::round(run.anchor.y - height * 0.5f), exact ? width : std::round(width),
            exact ? height : std::round(height)};
}
}  // namespace

SdlDrawRenderer::FontGlyphs* SdlDrawRenderer::GlyphsFor(const std::string& file, int size, std::string_view text) {
    const auto exact = glyphs_.find(std::pair<std::string_view, int>(file, size));
    if (exact != glyphs_.end() && exact->second.cache->Holds(text)) return &exact->second;
    // A size that keeps changing (a label's pop, a panel growing in) is drawn scaled from the
    // nearest glyphs that hold the text already, so that passing through sizes renders nothing;
    // a size that stays gets glyphs of its own.
    FontGlyphs* nearest = nullptr;
    FontGlyphs* nearestHolding = nullptr;
    const auto nearer = [size](const FontGlyphs& glyphs, const FontGlyphs* than) {
        return !than || std::abs(glyphs.size - size) < std::abs(than->size - size);
    };
    for (auto it = glyphs_.lower_bound(std::pair<std::string_view, int>(file, 0)); it != glyphs_.end() && it->first.first == file;
         ++it) {
        if (nearer(it->second, nearest)) nearest = &it->second;
        if (nearer(it->second, nearestHolding) && it->second.cache->Holds(text)) nearestHolding = &it->second;
    }
    const bool settled = firstOfScene_ || Settled(file, size);
    if (!settled && nearestHolding) return nearestHolding;
    if (exact != glyphs_.end()) return &exact->second;
    if (!settled && nearest) return nearest;
    FontGlyphs* made = MakeGlyphs(file, size);
    return made ? made : nearest;
}

SdlDrawRenderer::FontGlyphs* SdlDrawRenderer::MakeGlyphs(const std::string& file, int size) {
    TTF_Font* font = FontFor(file, size);
    if (!font) return nullptr;
    return &glyphs_.emplace(std::make_pair(file, size), FontGlyphs{std::make_unique<GlyphCache>(*font), size}).first->second;
}

void SdlDrawRenderer::Prepare(const engine::DrawList& texts, std::span<const std::shared_ptr<const engine::Sprite>> sprites) {
    TextureFor(engine::Sprite::Disc());
    for (const std::shared_ptr<const engine::Sprite>& sprite : sprites) TextureFor(sprite);
    if (!software_) return;
    for (const engine::TextRun& run : texts.texts()) {
        const int size = FontSize(run);
        if (size == 0) continue;
        auto it = glyphs_.find(std::pair<std::string_view, int>(run.fontFile, size));
        FontGlyphs* glyphs = it != glyphs_.end() ? &it->second : MakeGlyphs(run.fontFile, size);
        if (!glyphs) continue;
        glyphs->cache->Width(run.text);
        // A label with a number in it (a score, a countdown) shows the other digits sooner or later.
        if (run.text.find_first_of("0123456789") != std::string::npos) glyphs->cache->Width("0123456789");
    }
}

bool SdlDrawRenderer::Settled(std::string_view file, int size) {
    const std::size_t font = std::hash<std::string_view>{}(file);
    SizeWanted* slot = nullptr;
    for (SizeWanted& wanted : wanted_) {
        if (wanted.font == font && wanted.size == size) slot = &wanted;
    }
    if (!slot) {  // in place of the one asked for longest ago
        slot = &*std::min_element(wanted_.begin(), wanted_.end(),
                                  [](const SizeWanted& a, const SizeWanted& b) { return a.lastFrame < b.lastFrame; });
        *slot = {font, size, frame_ - 1, 0};
    }
    if (slot->lastFrame + 1 < frame_) slot->frames = 0;  // a frame went by without it
    if (slot->lastFrame != frame_) ++slot->frames;
    slot->lastFrame = frame_;
    return slot->frames >= kGlyphsSettleFrames;
}

void SdlDrawRenderer::DrawGlyphs(const engine::TextRun& run, int size, SDL_Surface& target, const SDL_Rect& viewport) {
    FontGlyphs* glyphs = GlyphsFor(run.fontFile, size, run.text);
    if (!glyphs) return;
    GlyphCache& cache = *glyphs->cache;
    const int lineWidth = cache.Width(run.text);
    if (lineWidth <= 0 || cache.height() <= 0) return;
    const float scale = static_cast<float>(size) / static_cast<float>(glyphs->size);
    const float widthScale = std::abs(run.widthScale);
    const float width = static_cast<float>(lineWidth) * scale * widthScale;
    if (width < 0.5f) return;  // edge on
    const SDL_FRect line = LineTarget(run, width, static_cast<float>(cache.height()) * scale,
                                      glyphs->size == size && widthScale == 1.0f);
    if (line.x > static_cast<float>(viewport.w) || line.x + line.w < 0.0f) return;
    SDL_RenderFlush(renderer_);  // what was queued before lies below
    const bool lock = SDL_MUSTLOCK(&target);
    if (lock && SDL_LockSurface(&target) != 0) return;
    SoftwareRasteriser rasteriser(target, viewport);
    const SDL_Color color = ToSdl(run.color);
    const bool mirrored = run.widthScale < 0.0f;
    const float across = line.w / static_cast<float>(lineWidth);
    cache.Lay(run.text, [&](const GlyphCache::Placed& placed) {
        const float glyphWidth = static_cast<float>(placed.glyph->width) * across;
        const float left = static_cast<float>(placed.x) * across;
        const SDL_FRect box{mirrored ? line.x + line.w - left - glyphWidth : line.x + left, line.y, glyphWidth, line.h};
        rasteriser.DrawCoverage(placed.picture, placed.glyph->width, cache.height(), box, color, mirrored);
    });
    if (lock) SDL_UnlockSurface(&target);
}

void SdlDrawRenderer::DrawText(const engine::TextRun& run, const SDL_Rect& viewport, SDL_Surface* direct) {
    const int size = FontSize(run);
    if (size == 0) return;
    // A line is about 1.2 em high: one that lies wholly above or below the view is not drawn.
    const float reach = static_cast<float>(size);
    if (run.anchor.y + reach < 0.0f || run.anchor.y - reach > static_cast<float>(viewport.h)) return;
    if (direct) {
        DrawGlyphs(run, size, *direct, viewport);
        return;
    }
    TextTexture* text = TextFor(run, size);
    if (!text) return;
    const float scale = static_cast<float>(size) / static_cast<float>(text->size);
    const float widthScale = std::abs(run.widthScale);
    const bool mirrored = run.widthScale < 0.0f;
    const float width = static_cast<float>(text->width) * scale * widthScale, height = static_cast<float>(text->height) * scale;
    if (width < 0.5f) return;  // edge on
    const bool exact = text->size == size && widthScale == 1.0f;
    SDL_FRect target = LineTarget(run, width, height, exact);
    if (text->size == size) target.h = height;
    if (target.x > static_cast<float>(viewport.w) || target.x + target.w < 0.0f) return;
    const SDL_Color color = ToSdl(run.color);
    if (software_ && !exact) {
        DrawScaledText(*text, target, color, mirrored);
        return;
    }
    SDL_RenderCopyExF(renderer_, TintedTexture(run, *text, color), nullptr, &target, 0.0, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlDrawRenderer::DrawScaledText(TextTexture& text, const SDL_FRect& target, SDL_Color color, bool mirrored) {
    // The software renderer scales a blended copy through temporary surfaces; as two textured
    // triangles it blends in place. The second triangle takes a copy of the first corner, so
    // that SDL does not take the pair for a rectangle and copy it after all.
    float u0 = 0.5f / static_cast<float>(text.width);
    const float v0 = 0.5f / static_cast<float>(text.height);
    float u1 = 1.0f - u0;
    const float v1 = 1.0f - v0;
    if (mirrored) std::swap(u0, u1);
    const float x0 = target.x, y0 = target.y, x1 = target.x + target.w, y1 = target.y + target.h;
    const SDL_Vertex quad[5] = {{{x0, y0}, color, {u0, v0}}, {{x1, y0}, color, {u1, v0}}, {{x1, y1}, color, {u1, v1}},
                                {{x0, y1}, color, {u0, v1}}, {{x0, y0}, color, {u0, v0}}};
    const int indices[6] = {0, 1, 2, 4, 2, 3};
    SDL_SetTextureColorMod(text.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(text.texture, 255);
    text.tint = {255, 255, 255, 255};
    SDL_RenderGeometry(renderer_, text.texture, quad, 5, indices, 6);
}

void SdlDrawRenderer::EvictUnused() {
    std::erase_if(texts_, [this](auto& entry) {
        if (frame_ - entry.second.lastUsed <= kTextKeepFrames) return false;
        SDL_DestroyTexture(entry.second.texture);
        if (entry.second.second) SDL_DestroyTexture(entry.second.second);
        return true;
    });
    std::erase_if(sprites_, [](auto& entry) {
        if (!entry.second.sprite.expired()) return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}  // namespace backend
