#include "platform/backend/sdl/sdl_draw_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/text_label.h"

namespace backend {
namespace {
constexpr std::uint64_t kTextKeepFrames = 120;  // a text texture unused this long is dropped
constexpr int kMaxFontSize = 512;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const engine::Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
}  // namespace

SdlDrawRenderer::SdlDrawRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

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
    for (auto& [key, entry] : sprites_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

void SdlDrawRenderer::Render(const engine::DrawList& list, const SDL_Rect& viewport) {
    ++frame_;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterboxColor.r, kLetterboxColor.g, kLetterboxColor.b, kLetterboxColor.a);
    SDL_RenderClear(renderer_);
    const SDL_Color background = ToSdl(list.clearColor());
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer_, &viewport);

    SDL_RenderSetViewport(renderer_, &viewport);
    const SDL_Rect clip{0, 0, viewport.w, viewport.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto batches = list.geometry();
    for (const engine::DrawList::Item& item : list.items()) {
        if (item.kind == engine::DrawList::Item::Kind::Text) {
            DrawText(list.texts()[item.index]);
            continue;
        }
        const engine::GeometryBatch& batch = batches[item.index];
        if (batch.indices.empty()) continue;
        PrepareGeometry(batch);
        SDL_Texture* texture = batch.texture ? TextureFor(batch.texture) : nullptr;
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    EvictUnused();
}

void SdlDrawRenderer::PrepareGeometry(const engine::GeometryBatch& batch) {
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
    // SDL's software renderer takes two consecutive triangles that share two vertex indices for
    // a rectangle and fills their bounding box, which is wrong for any other pair (a fan, a
    // strip). A copy of one shared vertex breaks the pair up and changes nothing on screen.
    indices_.assign(batch.indices.begin(), batch.indices.end());
    for (std::size_t t = 3; t + 2 < indices_.size(); t += 3) {
        int shared = 0;
        for (std::size_t a = t - 3; a < t; ++a) {
            for (std::size_t b = t; b < t + 3; ++b) shared += indices_[a] == indices_[b] ? 1 : 0;
        }
        if (shared < 2) continue;
        vertices_.push_back(vertices_[static_cast<std::size_t>(indices_[t])]);
        indices_[t] = static_cast<int>(vertices_.size()) - 1;
    }
}

SDL_Texture* SdlDrawRenderer::TextureFor(const std::shared_ptr<const engine::Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
    if (it != sprites_.end()) {  // a new sprite at the address of a dead one
        SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite->width(), sprite->height());
    if (!texture) {
        engine::Debug::Log("Renderer: cannot make a texture of \"{}\": {}", sprite->name(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, sprite->pixels().data(), sprite->width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    sprites_[sprite.get()] = {sprite, texture};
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

const SdlDrawRenderer::TextTexture* SdlDrawRenderer::TextFor(const engine::TextRun& run, int size) {
    TextKey key{run.fontFile, size, run.text};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = FontFor(run.fontFile, size);
    if (!font) return nullptr;
    // Rendered white and tinted when drawn, so a colour animation reuses the texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int width = surface->w, height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), TextTexture{texture, width, height, frame_}).first->second;
}

void SdlDrawRenderer::DrawText(const engine::TextRun& run) {
    if (!(run.pixelSize >= 1.0f)) return;  // too small to read
    const int size = std::min(static_cast<int>(std::lround(run.pixelSize)), kMaxFontSize);
    const TextTexture* text = TextFor(run, size);
    if (!text) return;
    float x = run.anchor.x;
    if (run.alignment == engine::TextAlignment::Center) x -= static_cast<float>(text->width) * 0.5f;
    if (run.alignment == engine::TextAlignment::Right) x -= static_cast<float>(text->width);
    const SDL_FRect target{std::round(x), std::round(run.anchor.y - static_cast<float>(text->height) * 0.5f),
                           static_cast<float>(text->width), static_cast<float>(text->height)};
    const SDL_Color color = ToSdl(run.color);
    SDL_SetTextureColorMod(text->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(text->texture, color.a);
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &target);
}

void SdlDrawRenderer::EvictUnused() {
    std::erase_if(texts_, [this](auto& entry) {
        if (frame_ - entry.second.lastUsed <= kTextKeepFrames) return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    std::erase_if(sprites_, [](auto& entry) {
        if (!entry.second.sprite.expired()) return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}  // namespace backend
