// Template clones made from the form the load kept: each clone is a subtree of its own, equal to
// what the file describes, with its references and listeners pointing into itself.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/prefab.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/physics/trigger_event2d.h"
#include "platform/engine/scenefile/scene_methods.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// Values of several kinds, a reference, and listeners bound to objects of the template.
class TestCloneHolder : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestCloneHolder>& fields) {
        fields.Field("label", &TestCloneHolder::label)
            .Field("values", &TestCloneHolder::values)
            .Field("counter", &TestCloneHolder::counter)
            .Field("partner", &TestCloneHolder::partner)
            .Field("onPoke", &TestCloneHolder::onPoke);
    }
    void OnAfterDeserialize() override {
        ++deserialized;
        labelAtDeserialize = label;
    }
    void Awake() override { ++awakened; }

    std::string label;
    std::vector<float> values;
    Ref<TestCloneHolder> partner;
    engine::SceneEvent onPoke;
    int counter = 0;
    int pokes = 0;
    int awakened = 0;
    int deserialized = 0;
    std::string labelAtDeserialize;

    void Poke() { ++pokes; }
};

ENGINE_REGISTER_COMPONENT(TestCloneHolder, "TestCloneHolder")
ENGINE_REGISTER_METHOD(TestCloneHolder, "Poke", &TestCloneHolder::Poke)

constexpr const char* kScene = R"({
    "objects": [{"name": "World", "components": [{"type": "TestCloneHolder", "label": "world"}]},
                {"name": "Asleep", "active": false, "components": [{"type": "TestCloneHolder", "label": "asleep"}]}],
    "templates": {"Pair": {"name": "Pair", "tag": "Pairs", "rotation": 45, "components": [
        {"type": "TestCloneHolder", "label": "a label longer than the short-string buffer", "values": [1, 2, 3],
         "counter": 7, "partner": "~/Child", "onPoke": [{"target": "~/Child", "method": "Poke"}]}],
        "children": [
            {"name": "Child", "position": [1, 2], "scale": [2, 3],
             "components": [{"type": "TestCloneHolder", "partner": "~", "enabled": false}]},
            {"name": "Sleeper", "active": false, "components": [{"type": "TestCloneHolder", "partner": "World"}]}]}}
})";

TestCloneHolder& HolderOf(SceneObject& object) {
    auto* holder = object.GetComponent<TestCloneHolder>();
    EXPECT_NE(holder, nullptr) << object.name();
    return *holder;
}

TEST(TemplateCloneTest, EveryCloneIsTheTemplateAsWrittenAndIndependentOfTheOthers) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kScene, "clone.json", ".");
    const engine::Prefab& prefab = *scene.GetPrefab("Pair");

    SceneObject& first = scene.Instantiate(prefab, {}, engine::kIdentityRotation);
    TestCloneHolder& firstRoot = HolderOf(first);
    firstRoot.label = "changed";
    firstRoot.values.push_back(4);
    firstRoot.counter = 99;
    SceneObject& second = scene.Instantiate(prefab, {5, 0, 0}, engine::kIdentityRotation);

    for (SceneObject* clone : {&first, &second}) {
        SCOPED_TRACE(clone == &first ? "first clone" : "second clone");
        SceneObject& child = clone->transform().Find("Child")->sceneObject();
        SceneObject& sleeper = clone->transform().Find("Sleeper")->sceneObject();
        TestCloneHolder& root = HolderOf(*clone);
        EXPECT_EQ(clone->tag(), "Pairs");
        EXPECT_EQ(child.tag(), "Untagged");
        EXPECT_EQ(child.transform().localPosition(), engine::Vector3(1, 2, 0));
        EXPECT_EQ(child.transform().localScale(), engine::Vector3(2, 3, 1));
        EXPECT_FALSE(sleeper.activeSelf());
        EXPECT_FALSE(HolderOf(child).enabled());
        EXPECT_EQ(root.partner.get(), &HolderOf(child));
        EXPECT_EQ(HolderOf(child).partner.get(), &root);
        EXPECT_EQ(HolderOf(sleeper).partner.get(), &HolderOf(*scene.Find("World")));
        EXPECT_EQ(root.awakened, 1);
        EXPECT_EQ(HolderOf(sleeper).awakened, 0);  // inactive: waits for its activation
        EXPECT_EQ(HolderOf(sleeper).deserialized, 1);  // but has its fields' storage made now
        EXPECT_EQ(root.deserialized, 1);
        EXPECT_EQ(root.labelAtDeserialize, "a label longer than the short-string buffer");
        EXPECT_EQ(root.onPoke.listenerCount(), 1);
    }
    TestCloneHolder& secondRoot = HolderOf(second);
    EXPECT_EQ(secondRoot.label, "a label longer than the short-string buffer");
    EXPECT_EQ(secondRoot.values, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(secondRoot.counter, 7);

    // Each clone's listener calls its own child.
    secondRoot.onPoke.Invoke();
    EXPECT_EQ(HolderOf(second.transform().Find("Child")->sceneObject()).pokes, 1);
    EXPECT_EQ(HolderOf(first.transform().Find("Child")->sceneObject()).pokes, 0);

    // Destroying one clone leaves the other, and later clones (made in the first one's storage),
    // whole; references to the destroyed one stay dead.
    const Ref<SceneObject> firstRef(first), firstChild(first.transform().Find("Child")->sceneObject());
    const Ref<TestCloneHolder> firstHolder(firstRoot);
    first.transform().Find("Sleeper")->sceneObject().SetActive(true);
    first.SetTag("Changed");
    scene.CreateObject("Extra", &first);
    scene.Destroy(first);
    scene.Frame(0.02);
    EXPECT_EQ(HolderOf(second).partner.get(), &HolderOf(second.transform().Find("Child")->sceneObject()));
    SceneObject& third = scene.Instantiate(prefab, {}, engine::kIdentityRotation);
    EXPECT_FALSE(firstRef || firstChild || firstHolder);
    EXPECT_EQ(third.tag(), "Pairs");
    ASSERT_EQ(third.transform().children().size(), 2u);
    EXPECT_EQ(third.components().size(), 1u);
    EXPECT_FALSE(third.transform().Find("Sleeper")->sceneObject().activeSelf());
    EXPECT_EQ(HolderOf(third).label, "a label longer than the short-string buffer");
    EXPECT_EQ(HolderOf(third).values, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(HolderOf(third).partner.get(), &HolderOf(third.transform().Find("Child")->sceneObject()));
    EXPECT_EQ(HolderOf(third).awakened, 1);
}

TEST(TemplateCloneTest, ASceneFilesComponentHasItsFieldsBeforeItJoinsItsObjectActiveOrNot) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kScene, "clone.json", ".");
    for (const auto& [name, label, awakened] :
         {std::tuple{"World", "world", 1}, std::tuple{"Asleep", "asleep", 0}}) {
        SCOPED_TRACE(name);
        TestCloneHolder& holder = HolderOf(*scene.Find(name));
        EXPECT_EQ(holder.deserialized, 1);
        EXPECT_EQ(holder.labelAtDeserialize, label);
        EXPECT_EQ(holder.awakened, awakened);
    }
}

TEST(TemplateCloneTest, StorageReservedForClonesBuildsNothingTakesNoIdAndServesWholeClones) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kScene, "clone.json", ".");
    const engine::Prefab& prefab = *scene.GetPrefab("Pair");
    SceneObject& world = *scene.Find("World");
    SceneObject& probe = scene.CreateObject("Probe");
    const engine::ObjectId probeId = probe.id();
    scene.Destroy(probe);
    scene.Frame(0.02);
    const std::size_t roots = scene.roots().size();

    const engine::Prefab unbuilt("Unbuilt", nlohmann::json::object(), "clone.json", ".");
    const std::vector<const engine::Prefab*> templates{&prefab, nullptr, &unbuilt};
    scene.ReserveClones(templates, 3, &world);
    EXPECT_EQ(scene.roots().size(), roots);
    EXPECT_TRUE(world.transform().children().empty());
    EXPECT_EQ(scene.CreateObject("Next").id().index, probeId.index);  // the freed id is still the next one

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<SceneObject*> clones;
        for (int i = 0; i < 3; ++i) clones.push_back(&scene.Instantiate(prefab, {}, engine::kIdentityRotation, &world));
        ASSERT_EQ(world.transform().children().size(), 3u);
        for (SceneObject* clone : clones) {
            EXPECT_EQ(clone->name(), "Pair");
            EXPECT_EQ(clone->tag(), "Pairs");
            ASSERT_EQ(clone->transform().children().size(), 2u);
            EXPECT_EQ(HolderOf(*clone).awakened, 1);
            EXPECT_EQ(HolderOf(*clone).partner.get(), &HolderOf(clone->transform().Find("Child")->sceneObject()));
            EXPECT_EQ(HolderOf(*clone).label, "a label longer than the short-string buffer");
        }
        for (SceneObject* clone : clones) scene.Destroy(*clone);
        scene.Frame(0.02);
        EXPECT_TRUE(world.transform().children().empty());
    }
}

TEST(SceneObjectStorageTest, AnObjectMadeAfterADeleteStartsAsNewWhateverTheDeletedOneWas) {
    engine::Scene scene;
    std::vector<Ref<SceneObject>> gone;
    for (int i = 0; i < 3; ++i) {
        SceneObject& old = scene.CreateObject("Old object with a long name " + std::to_string(i));
        old.SetTag("Old");
        old.SetActive(false);
        old.transform().SetLocalPosition({1, 2, 3});
        old.transform().SetLocalRotation(engine::RotationZ(40.0f));
        old.transform().SetLocalScale({2, 2, 2});
        old.AddComponent<TestCloneHolder>();
        scene.CreateObject("Child", &old);
        gone.emplace_back(old);
        scene.Destroy(old);
    }
    scene.Frame(0.02);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SceneObject& made = scene.CreateObject("New");
        EXPECT_EQ(made.name(), "New");
        EXPECT_EQ(made.tag(), "Untagged");
        EXPECT_TRUE(made.activeInHierarchy());
        EXPECT_FALSE(made.destroyed());
        EXPECT_TRUE(made.components().empty());
        EXPECT_TRUE(made.transform().children().empty());
        EXPECT_EQ(made.transform().parent(), nullptr);
        EXPECT_EQ(made.transform().localPosition(), engine::Vector3(0.0f));
        EXPECT_EQ(made.transform().localRotation(), engine::kIdentityRotation);
        EXPECT_EQ(made.transform().localScale(), engine::Vector3(1.0f));
        EXPECT_EQ(scene.Find("New"), &made);
        for (const Ref<SceneObject>& old : gone) EXPECT_FALSE(old);
        scene.Destroy(made);
        scene.Frame(0.02);
    }
}

TEST(TemplateCloneTest, APathIntoTheSceneIsLookedUpWhenCloningAndStopsTheCloneWhenItNamesNothing) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kScene, "clone.json", ".");
    const engine::Prefab& prefab = *scene.GetPrefab("Pair");
    scene.Destroy(*scene.Find("World"));
    scene.Frame(0.02);
    const std::size_t roots = scene.roots().size();
    try {
        scene.Instantiate(prefab, {}, engine::kIdentityRotation);
        FAIL() << "the clone was made";
    } catch (const engine::SceneError& error) {
        EXPECT_STREQ(error.what(),
                     "clone.json: /templates/Pair/children/1/components/0/partner: reference to nothing: no object at "
                     "\"World\" (inside a template, name its own objects by \"~/\" paths)");
    }
    EXPECT_EQ(scene.roots().size(), roots);  // nothing of the failed clone is left

    SceneObject& world = scene.CreateObject("World");
    TestCloneHolder& holder = world.AddComponent<TestCloneHolder>();
    SceneObject& clone = scene.Instantiate(prefab, {}, engine::kIdentityRotation);
    EXPECT_EQ(HolderOf(clone.transform().Find("Sleeper")->sceneObject()).partner.get(), &holder);
}

}  // namespace
