// Where a scene object is: local position, rotation (unit quaternion) and scale relative to
// its parent, and the world values derived from the chain of parents.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) { Touch(); }

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by a path of names, "Child" or "Child/Grandchild"; null if there is none.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) {
        localPosition_ = position;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = glm::normalize(rotation);
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) {
        localScale_ = scale;
        Touch();
    }

    /// Grows (from one count shared by every transform) whenever this transform's local values
    /// or its parent change. The largest along the chain of parents, chainStamp(), is the same
    /// as long as the world values of this transform are, so a cache of them can be kept by it.
    std::uint64_t stamp() const { return stamp_; }
    std::uint64_t chainStamp() const;

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// World scale as the product of the local scales up the chain (rotations ignored).
    Vector3 lossyScale() const;
    /// Euler angles in degrees of the world rotation (z, then x, then y).
    Vector3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerDegrees(degrees)); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

private:
    friend class Scene;
    friend class SceneObject;

    void Touch() { stamp_ = lastStamp_.fetch_add(1, std::memory_order_relaxed) + 1; }
    static inline std::atomic<std::uint64_t> lastStamp_{0};

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = kIdentityRotation;
    Vector3 localScale_{1.0f};
    std::uint64_t stamp_ = 0;
};

}  // namespace engine
