// Submits the engine's draw lists to an SDL renderer (a window's, or a software renderer on a
// surface for headless pictures): the target is cleared once to the camera's background colour
// and the letterbox bars beside the game view are filled, then batches go out through
// SDL_RenderGeometry (opaque ones without blending) and text through SDL_ttf. Sprite textures
// are cached; a text's texture is made once per text and font and scaled when drawn at another
// size, and each font is opened once per size.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
        int size;  // the font size it was rendered at
        int width;
        int height;
        std::uint64_t lastUsed;
        int wantedSize;     // the size asked for lately, and for how many frames in a row
        int wantedFrames;
        // A second copy for a second colour (a text and its shadow): changing a texture's tint
        // makes SDL's software renderer build its blit anew, on the heap. Each copy keeps the
        // tint it was last drawn with; a third colour re-tints the copy used less lately.
        SDL_Texture* second = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        SDL_Color secondTint{255, 255, 255, 255};
        bool secondUsedLast = false;
    };
    using TextKey = std::pair<std::string, std::string>;  // font file, text
    /// Orders text keys and finds them by views of the font file and the text, without copies.
    struct TextKeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, std::string_view>(a.first, a.second) <
                   std::pair<std::string_view, std::string_view>(b.first, b.second);
        }
    };

    /// Fills vertices_ from a batch.
    void ConvertVertices(const engine::GeometryBatch& batch);
    /// Draws the triangles indices_ names (of vertices_) in the form SDL draws correctly.
    void SubmitTriangles(SDL_Texture* texture, engine::BlendMode blend);
    void DrawUntexturedInSoftware(const engine::GeometryBatch& batch, const SDL_Rect& viewport);
    /// Queues the triangle as rectangles of one colour each when its colour allows (true),
    /// else leaves it to the rasteriser (false).
    bool AddAsRectangles(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Rect& viewport);
    /// Calls `span(line, from, to)` for each row (or column) of pixels the triangle covers in
    /// a view `across` pixels wide on the lines and `along` lines long.
    template <typename Span>
    static void ForEachSpan(const SDL_FPoint (&p)[3], int across, int along, bool columns, Span&& span);
    void AddRectangle(SDL_Color color, const SDL_Rect& rect);
    void FlushRectangles(SDL_BlendMode mode);
    SDL_Texture* TextureFor(const std::shared_ptr<const engine::Sprite>& sprite);
    TTF_Font* FontFor(const std::string& file, int size);
    /// The text's texture, rendered at `size` when there is none yet or when the text has been
    /// drawn at that size long enough for a sharper texture to be worth making.
    TextTexture* TextFor(const engine::TextRun& run, int size);
    bool RenderText(const engine::TextRun& run, int size, TextTexture& entry);
    /// The text rendered white at `size` as a texture, with its size in pixels; null on failure.
    SDL_Texture* MakeTextTexture(const engine::TextRun& run, int size, int& width, int& height);
    /// The copy of the text's texture tinted `color`, tinting one when neither is.
    SDL_Texture* TintedTexture(const engine::TextRun& run, TextTexture& text, SDL_Color color);
    static void DestroyTextTextures(TextTexture& text);
    void DrawText(const engine::TextRun& run, const SDL_Rect& viewport);
    void DrawScaledText(TextTexture& text, const SDL_FRect& target, SDL_Color color, bool mirrored);
    void FillLetterbox(const SDL_Rect& viewport);
    void EvictUnused();

    SDL_Renderer* renderer_;
    // SDL's software renderer blends an untextured triangle through a temporary surface of its
    // own (one allocation each); a textured one it blends in place. Blended untextured batches
    // are therefore drawn with this white texel there.
    SDL_Texture* white_ = nullptr;
    bool software_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    struct RectGroup {
        SDL_Color color;
        std::size_t slot;  // its place in rectGroupSlots_
        std::vector<SDL_Rect> rects;
    };
    std::vector<RectGroup> rectGroups_;  // kept with their storage; the first usedRectGroups_ queued
    std::size_t usedRectGroups_ = 0;
    std::size_t lastRectGroup_ = 0;  // the group the last rectangle went to
    SDL_BlendMode rectMode_ = SDL_BLENDMODE_NONE;  // of the rectangles queued
    // The queued groups by colour, open addressing: a group's index + 1, 0 where free. Kept at
    // most half full (the groups are drawn when they reach that).
    static constexpr std::size_t kRectGroupSlots = 1024;
    std::array<std::uint16_t, kRectGroupSlots> rectGroupSlots_{};
    std::map<const engine::Sprite*, SpriteTexture> sprites_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<TextKey, TextTexture, TextKeyLess> texts_;
    std::uint64_t frame_ = 0;
    bool fontErrorLogged_ = false;
};

}  // namespace backend
