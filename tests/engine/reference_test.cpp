// Checked references across destroys, and template clones with their references remapped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/scenefile/prefab.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

class Host : public engine::Component {
public:
    void OnDestroy() override { ++destroyHooks; }
    static inline int destroyHooks = 0;
};

// Records, at render and at the end of each frame, whether its two references are alive.
class AliveProbe : public engine::SceneSystem {
public:
    using Alive = std::pair<bool, bool>;  // object, component
    Ref<SceneObject> object;
    Ref<Host> component;
    std::vector<Alive> atRender, atEnd;

    void Render(engine::Scene&) override { atRender.emplace_back(object.alive(), component.alive()); }
    void EndFrame(engine::Scene&) override { atEnd.emplace_back(object.alive(), component.alive()); }
};

TEST(RefTest, GoesDeadAtTheEndOfTheFrameOfTheDestroyAndStaysDead) {
    engine::Scene scene;
    SceneObject& doomed = scene.CreateObject("Doomed");
    SceneObject& other = scene.CreateObject("Other");
    AliveProbe& probe = scene.AddSystem<AliveProbe>();
    probe.object = doomed;
    probe.component = doomed.AddComponent<Host>();
    const Ref<SceneObject> otherRef(other);

    scene.Frame(0.02);
    scene.Destroy(doomed);
    EXPECT_TRUE(probe.object.alive());
    scene.Frame(0.02);

    using Alive = AliveProbe::Alive;
    EXPECT_EQ(probe.atRender, (std::vector<Alive>{{true, true}, {true, true}}));
    EXPECT_EQ(probe.atEnd, (std::vector<Alive>{{true, true}, {false, false}}));
    EXPECT_EQ(probe.object.get(), nullptr);
    EXPECT_FALSE(probe.component);
    EXPECT_TRUE(otherRef);
    for (int i = 0; i < 4; ++i) scene.CreateObject("Reuser").AddComponent<Host>();  // reuse freed slots
    EXPECT_FALSE(probe.object);
    EXPECT_FALSE(probe.component);
}

TEST(RefTest, DestroyingAComponentLeavesItsObject) {
    engine::Scene scene;
    SceneObject& object = scene.CreateObject("Object");
    Host& host = object.AddComponent<Host>();
    const Ref<Host> ref(host);
    scene.Destroy(host);
    EXPECT_EQ(object.GetComponent<Host>(), &host);
    scene.Frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponent<Host>(), nullptr);
    EXPECT_EQ(scene.Find("Object"), &object);
}

TEST(RefTest, AComponentDestroyedWithItsObjectInOneFrameEndsOnce) {
    engine::Scene scene;
    SceneObject& object = scene.CreateObject("Object");
    Host& host = object.AddComponent<Host>();
    Host::destroyHooks = 0;
    scene.Destroy(host);
    scene.Destroy(object);
    scene.Frame(0.02);
    EXPECT_EQ(Host::destroyHooks, 1);
    EXPECT_EQ(scene.Find("Object"), nullptr);
}

// A template component with references into its template, to itself and out into the scene.
class TestLinker : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestLinker>& fields) {
        fields.Field("inside", &TestLinker::inside)
            .Field("self", &TestLinker::self)
            .Field("outside", &TestLinker::outside)
            .Field("speed", &TestLinker::speed);
    }
    void Awake() override { ++awakened; }

    Ref<SceneObject> inside;
    Ref<TestLinker> self;
    Ref<SceneObject> outside;
    float speed = 0.0f;
    int awakened = 0;
};

ENGINE_REGISTER_COMPONENT(TestLinker, "TestLinker")

bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f;
}

TEST(InstantiateTest, ClonesAtAPlaceUnderAParentWithReferencesRemapped) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, R"({
        "objects": [{"name": "World"}, {"name": "Holder", "position": [10, 0], "rotation": 90, "scale": 2}],
        "templates": {"Platform": {"name": "Platform", "children": [{"name": "Child", "position": [1, 0]}],
            "components": [{"type": "TestLinker", "inside": "~/Child", "self": "~", "outside": "World", "speed": 2.5}]}}
    })", "clone.json", ".");
    const engine::Prefab* prefab = scene.GetPrefab("Platform");
    ASSERT_NE(prefab, nullptr);
    SceneObject& holder = *scene.Find("Holder");
    const engine::Quaternion turn = engine::RotationZ(30.0f);

    SceneObject& first = scene.Instantiate(*prefab, {3, 4, 0}, turn, &holder);
    SceneObject& second = scene.Instantiate(*prefab, {-3, 0, 0}, engine::kIdentityRotation);

    EXPECT_EQ(first.transform().parent(), &holder.transform());
    EXPECT_NEAR(glm::distance(first.transform().position(), Vector3(3, 4, 0)), 0.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(first.transform().rotation(), turn));
    EXPECT_EQ(second.transform().parent(), nullptr);
    ASSERT_EQ(scene.roots().size(), 3u);  // World, Holder and the second clone: no template left over

    for (SceneObject* clone : {&first, &second}) {
        SCOPED_TRACE(clone == &first ? "first clone" : "second clone");
        const TestLinker* linker = clone->GetComponent<TestLinker>();
        ASSERT_NE(linker, nullptr);
        ASSERT_NE(clone->transform().Find("Child"), nullptr);
        EXPECT_EQ(linker->inside.get(), &clone->transform().Find("Child")->sceneObject());
        EXPECT_EQ(linker->self.get(), linker);
        EXPECT_EQ(linker->outside.get(), scene.Find("World"));
        EXPECT_EQ(linker->speed, 2.5f);
        EXPECT_EQ(linker->awakened, 1);
    }
    // The child keeps its place in the clone: one unit along the clone's turned x axis, scaled by
    // the holder.
    const Vector3 childAt = first.transform().Find("Child")->position();
    EXPECT_NEAR(glm::distance(childAt, Vector3(3, 4, 0) + turn * Vector3(2, 0, 0)), 0.0f, 1e-4f);
}

TEST(RefDeathTest, ArrowOrStarOnADeadOrEmptyReferenceStopsWithTheTypeAndThePlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Scene scene;
    SceneObject& doomed = scene.CreateObject("Doomed");
    const Ref<Host> dead(doomed.AddComponent<Host>());
    const int madeOn = __LINE__ - 1;
    scene.Destroy(doomed);
    scene.Frame(0.02);
    const Ref<Host> empty;

    EXPECT_DEATH(dead->OnDestroy(),
                 "Ref<.*Host> dereferenced while dead.*reference_test.cpp:" + std::to_string(madeOn));
    EXPECT_DEATH((*empty).OnDestroy(), "Ref<.*Host> dereferenced while empty: it was never set");
    EXPECT_EQ(dead.get(), nullptr) << "get and the bool test still read it as null";
    EXPECT_FALSE(empty);
}

TEST(RefDeathTest, DestroyedDesignerReferenceNamesTheComponentThatHoldsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, R"({"objects": [{"name": "World"},
        {"name": "Linker", "components": [{"type": "TestLinker", "outside": "World"}]}]})",
                                  "designer.json", ".");
    const TestLinker& linker = *scene.Find("Linker")->GetComponent<TestLinker>();
    scene.Destroy(*scene.Find("World"));
    scene.Frame(0.02);

    EXPECT_DEATH(linker.outside->name(), "Ref<.*SceneObject> dereferenced while dead.*, in TestLinker\\)");
}

}  // namespace
