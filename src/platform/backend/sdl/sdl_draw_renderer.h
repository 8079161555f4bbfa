// Submits the engine's draw lists to an SDL renderer (a window's, or a software renderer on a
// surface for headless pictures): the target is cleared once to the camera's background colour
// and the letterbox bars beside the game view are filled, then batches go out through
// SDL_RenderGeometry (opaque ones without blending; a software renderer's untextured ones are
// drawn straight into its surface) and text through SDL_ttf. Sprite textures are cached. With a
// software renderer text is drawn into its surface from glyphs cached per font and size; with
// another a text's texture is made once per text and font and scaled when drawn at another
// size. Each font is opened once per size.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/sdl/glyph_cache.h"
#include "platform/engine/render/draw_list.h"

namespace engine {
class Sprite;
}

namespace backend {

class SdlDrawRenderer {
public:
    static constexpr SDL_Color kLetterboxColor{0, 0, 0, 255};

    /// Needs TTF_Init to have succeeded; owns neither the renderer nor `target`, the surface a
    /// software renderer was made for (a window's is found without it).
    explicit SdlDrawRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlDrawRenderer();
    SdlDrawRenderer(const SdlDrawRenderer&) = delete;
    SdlDrawRenderer& operator=(const SdlDrawRenderer&) = delete;

    /// Whether the font that labels use by default can be opened; `error` names it otherwise.
    static bool DefaultFontAvailable(std::string& error);

    /// Draws `list` into `viewport` (target pixels) of the renderer's whole target. A scene's
    /// first frame (`firstOfScene`) has no sizes passing by: each text gets glyphs of its size.
    void Render(const engine::DrawList& list, const SDL_Rect& viewport, bool firstOfScene = false);
    /// Readies what drawing may need later, so that it makes nothing when it comes: the
    /// particles' disc texture and the textures of `sprites`, and in software the glyphs of the
    /// list's texts at their sizes (with all the digits for a text that has one).
    void Prepare(const engine::DrawList& texts, std::span<const std::shared_ptr<const engine::Sprite>> sprites = {});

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
    /// The surface a software renderer draws in, when its pixels can be written directly.
    SDL_Surface* DirectTarget() const;
    /// Draws the untextured batch (its vertices in vertices_) straight into the target's pixels.
    void DrawUntexturedDirect(const engine::GeometryBatch& batch, SDL_Surface& target, const SDL_Rect& viewport);
    SDL_Texture* TextureFor(const std::shared_ptr<const engine::Sprite>& sprite);
    /// The sprite's picture as a texture of the renderer; null on failure.
    SDL_Texture* MakeTexture(const engine::Sprite& sprite);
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
    /// Draws the run: into `direct`, the software renderer's surface, when given, else as a
    /// texture.
    void DrawText(const engine::TextRun& run, const SDL_Rect& viewport, SDL_Surface* direct);
    struct FontGlyphs {
        std::unique_ptr<GlyphCache> cache;
        int size;  // the font size its glyphs were rendered at
    };
    /// The glyphs of the font to draw `text` at `size` with: of that size when they hold the
    /// text already, when the size has been asked for long enough or when the font has no
    /// glyphs yet; else of the nearest size that holds the text, or failing that the nearest.
    FontGlyphs* GlyphsFor(const std::string& file, int size, std::string_view text);
    /// New, empty glyphs of the font at `size`; null when the font cannot be opened.
    FontGlyphs* MakeGlyphs(const std::string& file, int size);
    /// Whether the font has been asked for at `size` for a few frames in a row.
    bool Settled(std::string_view file, int size);
    void DrawGlyphs(const engine::TextRun& run, int size, SDL_Surface& target, const SDL_Rect& viewport);
    void DrawScaledText(TextTexture& text, const SDL_FRect& target, SDL_Color color, bool mirrored);
    void FillLetterbox(const SDL_Rect& viewport);
    void EvictUnused();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    // SDL's software renderer blends an untextured triangle through a temporary surface of its
    // own (one allocation each); a textured one it blends in place. Blended untextured batches
    // that cannot be drawn directly are therefore drawn with this white texel there.
    SDL_Texture* white_ = nullptr;
    bool software_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::map<const engine::Sprite*, SpriteTexture> sprites_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<TextKey, TextTexture, TextKeyLess> texts_;
    /// Orders (font file, size) keys and finds them by a view of the file, without a copy.
    struct FontKeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, int>(a.first, a.second) < std::pair<std::string_view, int>(b.first, b.second);
        }
    };
    std::map<std::pair<std::string, int>, FontGlyphs, FontKeyLess> glyphs_;
    struct SizeWanted {
        std::size_t font = 0;  // hash of the font file
        int size = 0;
        std::uint64_t lastFrame = 0;
        int frames = 0;  // in a row
    };
    std::array<SizeWanted, 8> wanted_{};  // sizes without glyphs asked for lately
    std::uint64_t frame_ = 0;
    bool firstOfScene_ = false;  // of the frame being drawn
    bool fontErrorLogged_ = false;
};

}  // namespace backend
