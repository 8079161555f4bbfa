// What a contact begin or end tells each side: the other collider, its object, its body and
// our own collider. The pointers hold for the call; keep a Ref to keep any of them.
#pragma once

#include <string>

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    SceneObject* sceneObject = nullptr;   // the other collider's object
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body; null for a body-less collider
    Collider2D* otherCollider = nullptr;  // ours

    /// The tag of the other collider (its object's tag).
    const std::string& tag() const;
};

}  // namespace engine
