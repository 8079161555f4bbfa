// The orthographic camera: the view is centred on the camera's position and shows
// 2 x orthographicSize world units vertically (the width follows the 9:16 game view); it looks
// down the camera's forward axis, so a camera turned about z turns the picture. The one on the
// object tagged "MainCamera" draws the world; its background colour fills the game view.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

namespace engine {

class Camera : public Component {
public:
    static void Reflect(FieldList<Camera>& fields);

    /// The enabled camera on the active object tagged "MainCamera" of the current scene, or null.
    static Camera* main();

    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }

    /// Pixels of the game view (origin bottom left, y up, the convention of touches) of a world
    /// point, for a game view of `viewSize` pixels; z is dropped.
    Vector2 WorldToScreenPoint(const Vector3& world, Vector2 viewSize) const;
    /// The world point (on the camera's z plane) seen at a pixel of the game view.
    Vector3 ScreenToWorldPoint(Vector2 screen, Vector2 viewSize) const;
    /// As above, for the current game view (Screen::Width() x Screen::Height()).
    Vector2 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;

private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
