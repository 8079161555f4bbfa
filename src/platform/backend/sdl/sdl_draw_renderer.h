// Submits the engine's draw lists to an SDL renderer (a window's, or a software renderer on a
// surface for headless pictures): the whole target is cleared to the letterbox colour, the game
// view is filled with the camera's background colour, then batches go out through
// SDL_RenderGeometry and text through SDL_ttf. Sprite and text textures are cached.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/render/draw_list.h"

namespace engine {
class Sprite;
}

namespace backend {

class SdlDrawRenderer {
public:
    static constexpr SDL_Color kLetterboxColor{0, 0, 0, 255};

    /// Needs TTF_Init to have succeeded; does not own the renderer.
    explicit SdlDrawRenderer(SDL_Renderer* renderer);
    ~SdlDrawRenderer();
    SdlDrawRenderer(const SdlDrawRenderer&) = delete;
    SdlDrawRenderer& operator=(const SdlDrawRenderer&) = delete;

    /// Whether the font that labels use by default can be opened; `error` names it otherwise.
    static bool DefaultFontAvailable(std::string& error);

    /// Draws `list` into `viewport` (target pixels) of the renderer's whole target.
    void Render(const engine::DrawList& list, const SDL_Rect& viewport);

private:
    struct SpriteTexture {
        std::weak_ptr<const engine::Sprite> sprite;
        SDL_Texture* texture;
    };
    struct TextTexture {
        SDL_Texture* texture;
        int width;
        int height;
        std::uint64_t lastUsed;
    };
    using TextKey = std::tuple<std::string, int, std::string>;  // font file, size, text

    /// Fills vertices_ and indices_ from a batch in the form SDL draws correctly.
    void PrepareGeometry(const engine::GeometryBatch& batch);
    SDL_Texture* TextureFor(const std::shared_ptr<const engine::Sprite>& sprite);
    TTF_Font* FontFor(const std::string& file, int size);
    const TextTexture* TextFor(const engine::TextRun& run, int size);
    void DrawText(const engine::TextRun& run);
    void EvictUnused();

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::map<const engine::Sprite*, SpriteTexture> sprites_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<TextKey, TextTexture> texts_;
    std::uint64_t frame_ = 0;
    bool fontErrorLogged_ = false;
};

}  // namespace backend
