// The component types that scene files may name, each with its designer fields. A type
// registers once, from its source file:
//   ENGINE_REGISTER_COMPONENT(SploofGame::GameManager, "GameManager")
// and lists its fields in a public static Reflect(engine::FieldList<T>&).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/scenefile/field_traits.h"

namespace engine {

struct FieldBinding {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const FieldReader&)> read;
    bool required = false;  // a scene file that leaves it out stops the load
    std::string requiredWith;  // a scene file that gives this other field must give this one too
    /// Copies the field from a component of the same type; empty when the field's type cannot
    /// be copied.
    std::function<void(Component& to, const Component& from)> copy;
    /// For a reference field: points it at `target` (at its component of the field's type),
    /// false when the target lacks one. Empty for other fields.
    std::function<bool(Component&, SceneObject& target)> bindReference;
};

namespace detail {
template <typename F>
struct IsReference : std::false_type {};
template <typename U>
struct IsReference<Ref<U>> : std::true_type {};
}  // namespace detail

template <typename T>
class FieldList {
public:
    explicit FieldList(std::vector<FieldBinding>& out) : out_(out) {}

    template <typename F, typename Owner>
    FieldList& Field(std::string name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldBinding& binding = out_.emplace_back();
        binding.name = std::move(name);
        binding.read = [member](Component& c, const nlohmann::json& j, const FieldReader& r) {
            FieldTraits<F>::Read(j, static_cast<T&>(c).*member, r);
        };
        if constexpr (std::is_copy_assignable_v<F>) {
            binding.copy = [member](Component& to, const Component& from) {
                static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
            };
        }
        if constexpr (detail::IsReference<F>::value) {
            binding.bindReference = [member](Component& c, SceneObject& target) {
                return FieldTraits<F>::Bind(static_cast<T&>(c).*member, target);
            };
        }
        return *this;
    }
    /// The field just listed must be given in scene files (a reference the component cannot do
    /// without, say).
    FieldList& Required() {
        out_.back().required = true;
        return *this;
    }
    /// The field just listed must be given in scene files that give the field `other` (the
    /// menu a set button opens, say).
    FieldList& RequiredWith(std::string other) {
        out_.back().requiredWith = std::move(other);
        return *this;
    }

private:
    std::vector<FieldBinding>& out_;
};

class ComponentRegistry {
public:
    struct Type {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        std::vector<FieldBinding> fields;
        std::size_t size = 0;  // of one component: what its storage takes
        const FieldBinding* FindField(std::string_view field) const;
    };

    static ComponentRegistry& Get();

    template <typename T>
    bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Type type{name, [] { return std::unique_ptr<Component>(MakeComponent<T>()); }, {}, sizeof(T)};
        if constexpr (requires(FieldList<T>& list) { T::Reflect(list); }) {
            FieldList<T> list(type.fields);
            T::Reflect(list);
        }
        names_[std::type_index(typeid(T))] = name;
        types_[std::move(name)] = std::move(type);
        return true;
    }

    const Type* Find(std::string_view name) const;
    const std::string* NameOf(std::type_index type) const;

private:
    std::map<std::string, Type, std::less<>> types_;
    std::map<std::type_index, std::string> names_;
};

}  // namespace engine

#define ENGINE_REGISTRATION_CONCAT2(a, b) a##b
#define ENGINE_REGISTRATION_CONCAT(a, b) ENGINE_REGISTRATION_CONCAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                               \
    namespace {                                                                             \
    [[maybe_unused]] const bool ENGINE_REGISTRATION_CONCAT(registered_component_, __LINE__) = \
        ::engine::ComponentRegistry::Get().Register<Type>(Name);                            \
    }
