#include "platform/engine/core/scene.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/engine/core/block_pool.h"
#include "platform/engine/scenefile/prefab.h"

namespace engine {
namespace {
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}

// The scenes made current by the open scopes, innermost last: a frame's, and a clone's or a
// load's inside it.
std::vector<Scene*>& CurrentStack() {
    static std::vector<Scene*> scenes = [] {
        std::vector<Scene*> reserved;
        reserved.reserve(8);
        return reserved;
    }();
    return scenes;
}

void EraseLast(std::vector<Scene*>& scenes, const Scene* scene) {
    const auto it = std::find(scenes.rbegin(), scenes.rend(), scene);
    if (it != scenes.rend()) scenes.erase(std::next(it).base());
}

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out, bool activeOnly) {
    if (activeOnly && !root.activeSelf()) return;
    out.push_back(&root);
    for (Transform* child : root.transform().children()) {
        CollectSubtree(child->sceneObject(), out, activeOnly);
    }
}
}  // namespace

Scene::Scene() : tasks_(std::make_unique<TaskScheduler>(clock_)) {
    LiveScenes().push_back(this);
    components_.reserve(1024);
    updaters_.reserve(1024);
    lateUpdaters_.reserve(1024);
    detached_.reserve(32);
    foundSystems_.reserve(16);
    spareObjects_.reserve(kMaxSpareObjects);
}

Scene::~Scene() {
    auto& scenes = LiveScenes();
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
    auto& current = CurrentStack();
    current.erase(std::remove(current.begin(), current.end(), this), current.end());
    ForgetComponents();
    pendingAwake_.clear();
    roots_.clear();
    objects_.clear();
    detached_.clear();
    tasks_.reset();
    foundSystems_.clear();
    systems_.clear();
}

Scene::CurrentScope::CurrentScope(Scene& scene) : scene_(scene) { CurrentStack().push_back(&scene); }

Scene::CurrentScope::~CurrentScope() { EraseLast(CurrentStack(), &scene_); }

Scene& Scene::Current() {
    if (const auto& current = CurrentStack(); !current.empty()) return *current.back();
    auto& scenes = LiveScenes();
    if (!scenes.empty()) return *scenes.back();
    static Scene fallback;
    return fallback;
}

SceneObject& Scene::CreateObject(std::string_view name, SceneObject* parent) {
    if (spareObjects_.empty()) {
        objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::string(name))));
    } else {
        objects_.push_back(std::move(spareObjects_.back()));
        spareObjects_.pop_back();
        objects_.back()->Reuse(name);
    }
    SceneObject& object = *objects_.back();
    if (parent) {
        object.transform_.parent_ = &parent->transform_;
        object.transform_.Touch();
        parent->transform_.children_.push_back(&object.transform_);
    } else {
        roots_.push_back(&object.transform_);
    }
    if (constructing_ > 0) constructed_.push_back(&object);
    return object;
}

void Scene::AdoptDetached(std::unique_ptr<Component> component) {
    component->scene_ = this;
    component->awoken_ = true;
    detached_.push_back(std::move(component));
}

void Scene::Register(Component& component) {
    components_.push_back(&component);
    if (component.updates_) updaters_.push_back(&component);
    if (component.lateUpdates_) lateUpdaters_.push_back(&component);
    if (constructing_ > 0) {
        pendingAwake_.push_back(&component);
        return;
    }
    if (component.object_->activeInHierarchy()) {
        Awaken(component);
        Enable(component);
    }
}

void Scene::Awaken(Component& component) {
    if (component.awoken_ || component.destroyed_) return;
    component.awoken_ = true;
    component.Awake();
}

void Scene::Enable(Component& component) {
    if (component.live_ || !component.awoken_ || !component.isActiveAndEnabled()) return;
    component.live_ = true;
    if (!component.started_) startsPending_ = true;
    component.OnEnable();
}

void Scene::Disable(Component& component) {
    if (!component.live_) return;
    component.live_ = false;
    component.OnDisable();
}

void Scene::Activate(SceneObject& object) {
    std::vector<SceneObject*> subtree = std::exchange(subtree_, {});
    subtree.clear();
    CollectSubtree(object, subtree, true);
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (constructing_ > 0 && !c.awoken_) continue;  // waits for the commit
            Awaken(c);
            Enable(c);
        }
    }
    subtree_ = std::move(subtree);
}

void Scene::Deactivate(SceneObject& object) {
    std::vector<SceneObject*> subtree = std::exchange(subtree_, {});
    subtree.clear();
    CollectSubtree(object, subtree, false);
    for (SceneObject* o : subtree) {
        if (o != &object && !o->activeSelf()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            Disable(c);
            tasks_->StopAll(c.id());
        }
    }
    subtree_ = std::move(subtree);
}

void Scene::BeginConstruction() { ++constructing_; }

void Scene::CommitConstruction() {
    if (--constructing_ > 0) return;
    std::vector<Component*> pending = std::exchange(awakening_, {});
    pending.clear();
    pending.swap(pendingAwake_);
    constructed_.clear();
    for (Component* c : pending) {
        if (!c->destroyed_ && c->object_->activeInHierarchy()) Awaken(*c);
    }
    for (Component* c : pending) {
        if (!c->destroyed_ && c->object_->activeInHierarchy()) Enable(*c);
    }
    awakening_ = std::move(pending);
}

void Scene::DiscardConstructed(std::size_t mark) {
    if (mark >= constructed_.size()) return;
    std::vector<SceneObject*> built(constructed_.begin() + static_cast<std::ptrdiff_t>(mark), constructed_.end());
    constructed_.resize(mark);
    for (SceneObject* o : built) {
        for (auto& c : o->components_) c->destroyed_ = true;
        o->destroyed_ = true;
    }
    auto isDead = [](Component* c) { return c->destroyed_; };
    DropDestroyedComponents();
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), isDead), pendingAwake_.end());
    for (SceneObject* o : built) {
        const Transform* parent = o->transform_.parent_;
        if (!parent || !parent->owner_.destroyed_) Unlink(*o);  // the roots of what was built
    }
    // Children were built after their parents: delete in reverse, without walking subtrees.
    for (auto it = built.rbegin(); it != built.rend(); ++it) {
        SceneObject* o = *it;
        objects_.erase(std::find_if(objects_.begin(), objects_.end(),
                                    [o](auto& p) { return p.get() == o; }));
    }
}

void Scene::Destroy(SceneObject& object) { pendingDestroy_.push_back(object.id()); }

void Scene::Destroy(Component& component) { pendingDestroy_.push_back(component.id()); }

void Scene::SetParent(SceneObject& child, SceneObject* parent, bool worldPositionStays) {
    Transform& t = child.transform_;
    if ((parent ? &parent->transform_ : nullptr) == t.parent_) return;
    const bool wasActive = child.activeInHierarchy();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    Unlink(child);
    if (parent) {
        t.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&t);
    } else {
        roots_.push_back(&t);
    }
    if (worldPositionStays) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->transform_.lossyScale() : Vector3(1.0f);
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        t.localScale_ = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                         divide(scale.z, parentScale.z)};
    }
    t.Touch();
    const bool nowActive = child.activeInHierarchy();
    if (wasActive && !nowActive) Deactivate(child);
    if (!wasActive && nowActive) Activate(child);
}

void Scene::SetAsLastSibling(SceneObject& object) {
    Transform& t = object.transform_;
    auto& siblings = t.parent_ ? t.parent_->children_ : roots_;
    const auto at = std::find(siblings.begin(), siblings.end(), &t);
    if (at != siblings.end()) std::rotate(at, at + 1, siblings.end());
}

void Scene::Unlink(SceneObject& object) {
    Transform& t = object.transform_;
    auto& siblings = t.parent_ ? t.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
    t.Touch();
}

SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (root->owner_.name() != name || root->owner_.destroyed_) continue;
        if (slash == std::string_view::npos) return &root->owner_;
        Transform* found = root->Find(path.substr(slash + 1));
        return found ? &found->owner_ : nullptr;
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyed_ && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyed_ && o->activeInHierarchy()) found.push_back(o.get());
    }
    return found;
}

const Prefab* Scene::GetPrefab(std::string_view name) const {
    const auto it = prefabs_.find(name);
    return it == prefabs_.end() ? nullptr : it->second.get();
}

void Scene::AddPrefab(std::unique_ptr<Prefab> prefab) {
    std::string name = prefab->name();
    prefabs_[name] = std::move(prefab);
}

SceneObject& Scene::Instantiate(const Prefab& prefab, const Vector3& position,
                                const Quaternion& rotation, SceneObject* parent) {
    const CurrentScope current(*this);
    BeginConstruction();
    const std::size_t mark = constructionMark();
    SceneObject* root = nullptr;
    try {
        root = &prefab.Clone(*this, parent);
    } catch (...) {
        DiscardConstructed(mark);
        CommitConstruction();
        throw;
    }
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
    CommitConstruction();
    return *root;
}

void Scene::ReserveClones(std::span<const Prefab* const> templates, std::size_t count, SceneObject* parent) {
    // What one clone of the largest of the templates takes, in each respect.
    std::size_t nodes = 0, parts = 0, partsPerNode = 0, childrenPerNode = 0, nameLength = 0;
    std::map<std::size_t, std::size_t> blocksBySize;
    for (const Prefab* prefab : templates) {
        const TemplateForm* form = prefab ? prefab->form() : nullptr;
        if (!form) continue;
        nodes = std::max(nodes, form->nodes.size());
        parts = std::max(parts, form->parts.size());
        std::vector<std::size_t> children(form->nodes.size(), 0);
        for (const TemplateForm::Node& node : form->nodes) {
            partsPerNode = std::max(partsPerNode, node.partCount);
            nameLength = std::max(nameLength, node.name.size());
            if (node.parent >= 0) ++children[static_cast<std::size_t>(node.parent)];
        }
        for (std::size_t c : children) childrenPerNode = std::max(childrenPerNode, c);
        std::map<std::size_t, std::size_t> blocks;
        for (const TemplateForm::Part& part : form->parts) ++blocks[part.type->size];
        for (const auto& [size, n] : blocks) blocksBySize[size] = std::max(blocksBySize[size], n);
    }
    if (nodes == 0) return;
    Object::ReserveIds((nodes + parts) * count);
    for (const auto& [size, n] : blocksBySize) BlockPool::Reserve(size, n * count);
    const std::size_t spares = std::min(kMaxSpareObjects, nodes * count);
    while (spareObjects_.size() < spares) {
        auto spare = std::unique_ptr<SceneObject>(new SceneObject(*this));
        spare->name_.reserve(nameLength);
        spare->components_.reserve(partsPerNode);
        spare->transform_.children_.reserve(childrenPerNode);
        spareObjects_.push_back(std::move(spare));
    }
    auto reserveMore = [](auto& list, std::size_t more) { list.reserve(list.size() + more); };
    reserveMore(objects_, nodes * count);
    reserveMore(components_, parts * count);
    reserveMore(updaters_, parts * count);
    reserveMore(lateUpdaters_, parts * count);
    reserveMore(pendingDestroy_, count);
    if (parent) reserveMore(parent->transform_.children_, count);
    for (auto* list : {&doomedObjects_, &subtree_}) list->reserve(std::max(list->capacity(), count * nodes));
    for (auto* list : {&pendingAwake_, &awakening_}) list->reserve(std::max(list->capacity(), parts));
    constructed_.reserve(std::max(constructed_.capacity(), nodes));
}

void Scene::Unload() {
    const CurrentScope current(*this);
    const std::vector<Transform*> roots = roots_;
    for (Transform* root : roots) {
        if (!root->owner_.destroyed_) DestroyNow(root->owner_);
    }
    for (auto& component : detached_) tasks_->StopAll(component->id());
    pendingDestroy_.clear();
    pendingAwake_.clear();
    constructed_.clear();
    ForgetComponents();
    roots_.clear();
    objects_.clear();
    detached_.clear();
    prefabs_.clear();
    tasks_ = std::make_unique<TaskScheduler>(clock_);
    std::erase_if(systems_, [](const std::unique_ptr<SceneSystem>& s) { return !s->KeptAcrossScenes(); });
    foundSystems_.clear();
    physics_ = PhysicsSettings{};
    clock_.setTimeScale(1.0);
    clock_.setFixedStep(Clock::kDefaultFixedStep);
    sourceFile_.clear();
}

void Scene::ApplicationQuit() {
    const CurrentScope current(*this);
    // By index: a hook may add components, which hear nothing of this quit.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *components_[i];
        if (c.awoken_ && !c.destroyed_ && c.object_) c.OnApplicationQuit();
    }
}

void Scene::Frame(double realSeconds) {
    const CurrentScope current(*this);
    clock_.BeginFrame(realSeconds);
    while (clock_.TakeFixedStep()) {
        ForEachSystem(&SceneSystem::FixedStep);
        tasks_->Resume(WaitKind::FixedUpdate);
    }
    ForEachSystem(&SceneSystem::BeginFrame);
    RunUpdates();
    tasks_->Resume(WaitKind::NextFrame);
    RunLateUpdates();
    ForEachSystem(&SceneSystem::Render);
    tasks_->Resume(WaitKind::EndOfFrame);
    FlushDestroys();
    ForEachSystem(&SceneSystem::EndFrame);
}

void Scene::ForEachSystem(void (SceneSystem::*hook)(Scene&)) {
    // By index: a system may be added while they run (the first use of one from a hook).
    for (std::size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*hook)(*this);
}

void Scene::RunUpdates() {
    const std::size_t count = components_.size();
    // Only a component enabled since the last look can be waiting for its Start; one enabled
    // during this look, before the one starting, waits for the next frame's, as it always did.
    if (startsPending_) {
        startsPending_ = false;
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c->live_ && !c->started_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
    const std::size_t updating = updaters_.size();
    for (std::size_t i = 0; i < updating; ++i) {
        Component* c = updaters_[i];
        if (c->live_ && c->started_) c->Update();
    }
}

void Scene::RunLateUpdates() {
    const std::size_t count = lateUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->live_ && c->started_) c->LateUpdate();
    }
}

void Scene::DropDestroyedComponents() {
    auto isDead = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&components_, &updaters_, &lateUpdaters_}) {
        list->erase(std::remove_if(list->begin(), list->end(), isDead), list->end());
    }
}

void Scene::ForgetComponents() {
    components_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
}

void Scene::FlushDestroys() {
    if (pendingDestroy_.empty()) return;
    std::vector<SceneObject*> doomedObjects = std::exchange(doomedObjects_, {});
    std::vector<Component*> doomedComponents = std::exchange(doomedComponents_, {});
    doomedObjects.clear();
    doomedComponents.clear();
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* target = Object::Resolve(pendingDestroy_[i]);
        if (auto* object = dynamic_cast<SceneObject*>(target); object && !object->destroyed_) {
            DestroyNow(*object);
            doomedObjects.push_back(object);
        } else if (auto* component = dynamic_cast<Component*>(target);
                   component && !component->destroyed_) {
            DestroyNow(*component);
            doomedComponents.push_back(component);
        }
    }
    pendingDestroy_.clear();
    DropDestroyedComponents();
    for (Component* c : doomedComponents) {
        if (c->object_ && c->object_->destroyed_) continue;  // goes with its object
        if (c->object_) {
            auto& list = c->object_->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
        } else {
            detached_.erase(std::find_if(detached_.begin(), detached_.end(),
                                         [c](auto& p) { return p.get() == c; }));
        }
    }
    for (SceneObject* root : doomedObjects) Delete(*root);
    doomedObjects_ = std::move(doomedObjects);
    doomedComponents_ = std::move(doomedComponents);
}

void Scene::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> subtree = std::exchange(subtree_, {});
    subtree.clear();
    CollectSubtree(object, subtree, false);
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Disable(*o->components_[i]);
            tasks_->StopAll(o->components_[i]->id());
        }
    }
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;  // destroyed on its own earlier in this flush
            c.destroyed_ = true;
            if (c.awoken_ && c.object_) c.OnDestroy();
        }
    }
    subtree_ = std::move(subtree);
    Unlink(object);
}

void Scene::DestroyNow(Component& component) {
    Disable(component);
    tasks_->StopAll(component.id());
    component.destroyed_ = true;
    if (component.awoken_ && component.object_) component.OnDestroy();
}

void Scene::Delete(SceneObject& root) {
    std::vector<SceneObject*> subtree = std::exchange(subtree_, {});
    subtree.clear();
    CollectSubtree(root, subtree, false);
    for (auto r = subtree.rbegin(); r != subtree.rend(); ++r) {
        SceneObject* o = *r;
        const auto it = std::find_if(objects_.rbegin(), objects_.rend(),
                                     [o](auto& p) { return p.get() == o; });
        if (it == objects_.rend()) continue;
        std::unique_ptr<SceneObject> deleted = std::move(*it);
        objects_.erase(std::next(it).base());
        if (spareObjects_.size() < kMaxSpareObjects) {
            deleted->Retire();
            spareObjects_.push_back(std::move(deleted));
        }
    }
    subtree_ = std::move(subtree);
}

}  // namespace engine
