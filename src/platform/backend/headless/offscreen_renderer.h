// Draws scenes into a picture in memory with SDL's software renderer and the window's drawing
// code, without SDL in its interface: for the headless program, tests and benchmarks.
#pragma once

#include "platform/backend/app_host.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class DrawList;
class Scene;
}  // namespace engine

namespace backend {

class OffscreenRenderer {
public:
    /// A picture of `width` x `height` pixels; null with `error` set when it cannot be made.
    static std::unique_ptr<OffscreenRenderer> Open(int width, int height, std::string& error);
    ~OffscreenRenderer();

    /// Draws one whole frame of the scene, letterboxed, and finishes it.
    void Draw(const engine::Scene& scene);
    /// Readies the glyphs of the scene's hidden and coming texts, once for each scene and size.
    void Prepare(const engine::Scene& scene);
    /// Draws a frame recorded before (a copy of lastFrame() or of DrawScene's output), with
    /// this picture's letterbox, and finishes it.
    void Draw(const engine::DrawList& frame);
    const engine::DrawList& lastFrame() const;
    /// The picture as last drawn.
    FramePixels pixels() const;
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

private:
    struct Impl;
    explicit OffscreenRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
