// How each kind of designer field is read from a scene file. Specialise FieldTraits<T> with a
// static Read(const nlohmann::json&, T&, const FieldReader&) to add a kind.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/scenefile/field_reader.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/small_vector.h"
#include "platform/engine/core/type_names.h"

namespace engine {

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::json& j, bool& out, const FieldReader& r) {
        if (!j.is_boolean()) r.Expected("true or false", j);
        out = j.get<bool>();
    }
};

template <>
struct FieldTraits<int> {
    static void Read(const nlohmann::json& j, int& out, const FieldReader& r) {
        if (!j.is_number_integer()) r.Expected("an integer", j);
        const auto v = j.get<std::int64_t>();
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            r.Expected("a 32-bit integer", j);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            r.Expected("a 32-bit integer", j);
        out = static_cast<int>(v);
    }
};

template <>
struct FieldTraits<float> {
    static void Read(const nlohmann::json& j, float& out, const FieldReader& r) {
        if (!j.is_number()) r.Expected("a number", j);
        out = j.get<float>();
    }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, const FieldReader& r) {
        if (!j.is_string()) r.Expected("a text", j);
        out = j.get<std::string>();
    }
};

namespace detail {
template <int N>
void ReadFloats(const nlohmann::json& j, float* out, int minCount, const FieldReader& r, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) r.Expected(what, j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) r.At(i).Expected("a number", j[i]);
        out[i] = j[i].get<float>();
    }
}
}  // namespace detail

template <>
struct FieldTraits<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& out, const FieldReader& r) {
        detail::ReadFloats<2>(j, &out.x, 2, r, "an array of 2 numbers");
    }
};

template <>
struct FieldTraits<Vector3> {
    /// [x, y] leaves z at 0.
    static void Read(const nlohmann::json& j, Vector3& out, const FieldReader& r) {
        out = Vector3(0.0f);
        detail::ReadFloats<3>(j, &out.x, 2, r, "an array of 2 or 3 numbers");
    }
};

/// Vectors of four and colours: [r, g, b] (alpha 1), [r, g, b, a], or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Vector4> {
    static void Read(const nlohmann::json& j, Vector4& out, const FieldReader& r);
};

/// A built-in shape by name ("linear", "easeInOut", "overshoot") or an array of keys, each
/// [time, value, inTangent, outTangent] (a tangent may be "inf" for a step).
template <>
struct FieldTraits<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, const FieldReader& r);
};

/// A stored template, by name.
template <>
struct FieldTraits<const Prefab*> {
    static void Read(const nlohmann::json& j, const Prefab*& out, const FieldReader& r) {
        if (!j.is_string()) r.Expected("the name of a template", j);
        out = &r.FindPrefab(j.get<std::string>());
    }
};

/// A reference by path: "Root/Child", or inside a template "~" (its root) and "~/Child".
template <>
struct FieldTraits<Ref<SceneObject>> {
    static void Read(const nlohmann::json& j, Ref<SceneObject>& out, const FieldReader& r) {
        if (!j.is_string()) r.Expected("the path of an object", j);
        r.DeferReference(j.get<std::string>(), "object", [&out](SceneObject& o) { return Bind(out, o); });
    }
    static bool Bind(Ref<SceneObject>& out, SceneObject& target) {
        out = Ref<SceneObject>(target);
        return true;
    }
};

template <typename T>
struct FieldTraits<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, const FieldReader& r) {
        if (!j.is_string()) r.Expected("the path of an object with a " + TypeName<T>(), j);
        r.DeferReference(j.get<std::string>(), TypeName<T>(), [&out](SceneObject& o) { return Bind(out, o); });
    }
    /// Points `out` at the target's component of type T; false when it has none.
    static bool Bind(Ref<T>& out, SceneObject& target) {
        T* component = target.GetComponent<T>();
        out = Ref<T>(component);
        return component != nullptr;
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, const FieldReader& r) {
        if (!j.is_array()) r.Expected("an array", j);
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(j[i], out[i], r.At(i));
    }
};

template <typename T, std::size_t N>
struct FieldTraits<SmallVector<T, N>> {
    static void Read(const nlohmann::json& j, SmallVector<T, N>& out, const FieldReader& r) {
        if (!j.is_array()) r.Expected("an array", j);
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(j[i], out[i], r.At(i));
    }
};

}  // namespace engine
