// The running scene: owns its scene objects, their components, the detached components, the
// stored templates, the frame-task scheduler, the clock and the engine systems, and runs one
// frame in the engine's fixed order.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/scene_system.h"
#include "platform/engine/core/task_scheduler.h"
#include "platform/engine/core/time.h"

namespace engine {

class Prefab;

struct PhysicsSettings {
    Vector2 gravity{0.0f, -9.81f};
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that game code reads through the static accessors (Time, Input, Camera::main,
    /// the single instances): the innermost one whose frame, load or clone is running; outside
    /// of those, the scene most recently created and still alive; an empty one if there is none.
    static Scene& Current();

    /// Makes a scene current until the scope ends; scopes nest, the innermost one wins.
    class CurrentScope {
    public:
        explicit CurrentScope(Scene& scene);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Scene& scene_;
    };

    SceneObject& CreateObject(std::string_view name, SceneObject* parent = nullptr);
    /// A component that belongs to no scene object; it gets no hooks and dies with the scene.
    template <typename T>
    T& CreateDetached() {
        auto component = std::make_unique<T>();
        T& ref = *component;
        AdoptDetached(std::move(component));
        return ref;
    }

    /// Deferred to the end of the frame: the object (with its subtree) or component gets its
    /// disable and destroy hooks, its tasks stop and references to it read as dead.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void SetParent(SceneObject& child, SceneObject* parent, bool worldPositionStays = true);
    /// Moves the object after its siblings (the roots, or its parent's children), so that it
    /// is drawn over them.
    void SetAsLastSibling(SceneObject& object);

    /// By path of names from a root: "Canvas/Popup/Play".
    SceneObject* Find(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (Component* c : components_) {
            if (auto* typed = dynamic_cast<T*>(c); typed && !c->destroyed_) return typed;
        }
        return nullptr;
    }
    const std::vector<Transform*>& roots() const { return roots_; }

    /// Stored templates, by name.
    const Prefab* GetPrefab(std::string_view name) const;
    void AddPrefab(std::unique_ptr<Prefab> prefab);
    /// Clones a template at a world position and rotation, optionally as a child.
    SceneObject& Instantiate(const Prefab& prefab, const Vector3& position,
                             const Quaternion& rotation, SceneObject* parent = nullptr);
    /// Makes storage ready for `count` live clones of any mix of these templates (under
    /// `parent`, when given), so that cloning them and destroying them later does not reach
    /// the heap: spare objects with room for their lists, blocks for their components, and
    /// room in the scene's own lists. Nothing is built: no hook runs and no id is taken.
    /// Templates that never built are skipped.
    void ReserveClones(std::span<const Prefab* const> templates, std::size_t count, SceneObject* parent = nullptr);

    /// Removes everything a scene file brought, between frames, so that another file can load:
    /// every object is destroyed at once with its disable and destroy hooks, every frame task
    /// stops, the detached components, templates and physics settings go, and so do the systems
    /// not kept across scenes. The clock runs on (at normal speed) and the kept systems stay.
    void Unload();

    /// The program is about to end: OnApplicationQuit for every component that had its Awake
    /// and is not destroyed, in creation order (see component.h). The scene stays as it is.
    void ApplicationQuit();

    /// Runs one frame that took `realSeconds` of real time, with this scene current:
    ///  1. the clock starts the frame (game time advances by at most 1/3 s);
    ///  2. for each physics step now due (at most 64): the systems' FixedStep (physics: step,
    ///     then its contact and trigger hooks), then the frame tasks waiting for the physics step;
    ///  3. the systems' BeginFrame (this frame's input, button clicks);
    ///  4. the Start pass, then the Update pass, over components in creation order;
    ///  5. the frame tasks waiting for the next frame or for seconds of game time;
    ///  6. the LateUpdate pass;
    ///  7. the systems' Render, then the frame tasks waiting for the end of the frame;
    ///  8. the destroys asked for during the frame (see component.h for their hook order);
    ///  9. the systems' EndFrame.
    void Frame(double realSeconds);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    TaskScheduler& tasks() { return *tasks_; }
    PhysicsSettings& physicsSettings() { return physics_; }
    const std::string& sourceFile() const { return sourceFile_; }
    void SetSourceFile(std::string file) { sourceFile_ = std::move(file); }

    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <typename T>
    T* GetSystem() const {
        // The systems found before, by type: a dynamic_cast compares type names, and input is
        // read many times a frame (a one-minute run's verification spent 0.3 ms looking).
        const void* type = &typeid(T);
        for (const FoundSystem& found : foundSystems_) {
            if (found.type == type) return static_cast<T*>(found.system);
        }
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) {
                if (foundSystems_.size() < foundSystems_.capacity()) foundSystems_.push_back({type, typed});
                return typed;
            }
        }
        return nullptr;
    }

    /// While constructing (a scene load, a clone), new components wait for the commit to get
    /// their Awake and OnEnable, all Awakes first. DiscardConstructed deletes, without hooks,
    /// what was built since a mark.
    void BeginConstruction();
    void CommitConstruction();
    std::size_t constructionMark() const { return constructed_.size(); }
    void DiscardConstructed(std::size_t mark);

private:
    friend class SceneObject;
    friend class Component;

    void AdoptDetached(std::unique_ptr<Component> component);
    void Register(Component& component);
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void Awaken(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void ForEachSystem(void (SceneSystem::*hook)(Scene&));
    void RunUpdates();
    void RunLateUpdates();
    /// Takes the destroyed components out of the component lists.
    void DropDestroyedComponents();
    void ForgetComponents();
    void FlushDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void Unlink(SceneObject& object);
    void Delete(SceneObject& object);

    Clock clock_;
    std::unique_ptr<TaskScheduler> tasks_;
    PhysicsSettings physics_;
    std::string sourceFile_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    struct FoundSystem {
        const void* type;  // the std::type_info asked for
        void* system;      // of that type
    };
    mutable std::vector<FoundSystem> foundSystems_;  // forgotten when a system goes
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // attached ones, in creation order
    // Of those, in the same order, the ones whose type has an Update, and a LateUpdate: the
    // frame's passes walk only these (a pass over all of them cost a verification 1.3 ms).
    std::vector<Component*> updaters_, lateUpdaters_;
    bool startsPending_ = false;          // a component may be waiting for its Start
    std::vector<std::unique_ptr<Component>> detached_;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs_;
    std::vector<ObjectId> pendingDestroy_;
    // Storage for the lists a destroy works through, kept from one destroy to the next. A
    // list is taken out while in use, so a destroy inside another starts a list of its own.
    std::vector<SceneObject*> doomedObjects_, subtree_;
    std::vector<Component*> doomedComponents_;
    int constructing_ = 0;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> awakening_;  // storage for the list a commit works through
    // Deleted scene objects kept for reuse, emptied (see SceneObject::Retire), so that objects
    // made during play reuse their storage and that of their lists.
    static constexpr std::size_t kMaxSpareObjects = 1024;
    std::vector<std::unique_ptr<SceneObject>> spareObjects_;
    std::vector<SceneObject*> constructed_;
};

}  // namespace engine
