// A screen shown over the running scene until it is closed (a service's leaderboard, an
// advert): a canvas root drawn over everything else, a backdrop that takes every touch that
// lands on it, the scene's input made modal so that the game beneath reads no new touches, and
// the back action (Escape, Back) taken to close it. The overlay's objects belong to the scene:
// when the scene goes, the overlay is gone too.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/input/back_button.h"

namespace engine {

class Scene;
class SceneObject;

class ModalOverlay {
public:
    ModalOverlay() = default;
    ~ModalOverlay();
    ModalOverlay(const ModalOverlay&) = delete;
    ModalOverlay& operator=(const ModalOverlay&) = delete;

    /// Opens over `scene` (closing this overlay first if it was open): the root object `name`
    /// with a canvas and a full-screen backdrop of `backdrop`, on which the caller builds the
    /// screen. The back action runs `onBack`.
    SceneObject& Open(Scene& scene, std::string name, Color backdrop, std::function<void()> onBack);
    /// Removes the screen (at the end of the frame) and gives back the input and the back action.
    void Close();
    /// As Close, but keeps the screen, hidden, for Reopen.
    void Hide();
    /// Shows the screen that Hide kept, over everything else in `scene` again, the back action
    /// running `onBack`; false when there is none in `scene`.
    bool Reopen(Scene& scene, std::function<void()> onBack);
    /// Open and still in its scene. An overlay whose scene went away gives the back action back.
    bool IsOpen();
    /// The root object, or null when closed or hidden.
    SceneObject* root() const { return hidden_ ? nullptr : root_.get(); }

private:
    void ReleaseBack();

    Ref<SceneObject> root_;
    bool hidden_ = false;
    BackButton::Token back_ = 0;
};

}  // namespace engine
