// Two live scenes side by side: each one's frame, load and clones read that scene's clock,
// input, main camera and single instances, whichever scene was created last.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/single_instance.h"
#include "platform/engine/core/time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {

using engine::Scene;

class Lone : public engine::Component {
public:
    static inline engine::SingleInstance<Lone> instance;
};

// Writes down what the static accessors tell it in each update.
class Reader : public engine::Component {
public:
    struct Seen {
        std::int64_t frame;
        float deltaTime;
        int touches;
        const engine::Camera* camera;
        const Scene* lone;
    };
    void Awake() override { sceneAtAwake = &Scene::Current(); }
    void Update() override {
        seen.push_back({engine::Time::FrameCount(), engine::Time::DeltaTime(), engine::Input::TouchCount(),
                        engine::Camera::main(), &Lone::instance.Get().scene()});
    }
    const Scene* sceneAtAwake = nullptr;
    std::vector<Seen> seen;
};

ENGINE_REGISTER_COMPONENT(Reader, "Reader")

struct World {
    explicit World(const char* name) {
        engine::SceneObject& eye = scene.CreateObject(std::string(name) + " camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<engine::Camera>();
        reader = &scene.CreateObject(name).AddComponent<Reader>();
        input = &engine::InputSystem::Of(scene);
    }
    Scene scene;
    engine::Camera* camera = nullptr;
    Reader* reader = nullptr;
    engine::InputSystem* input = nullptr;
};

TEST(CurrentSceneTest, EachFrameReadsItsOwnScene) {
    World first("first");
    World second("second");  // created last: the fallback current scene
    first.input->PointerDown(0, {10.0f, 10.0f});

    first.scene.Frame(0.1);
    first.scene.Frame(0.1);
    second.scene.Frame(0.05);

    ASSERT_EQ(first.reader->seen.size(), 2u);
    const Reader::Seen& a = first.reader->seen[1];
    EXPECT_EQ(a.frame, first.scene.clock().frameCount());
    EXPECT_FLOAT_EQ(a.deltaTime, 0.1f);
    EXPECT_EQ(a.touches, 1);
    EXPECT_EQ(a.camera, first.camera);
    EXPECT_EQ(a.lone, &first.scene);

    ASSERT_EQ(second.reader->seen.size(), 1u);
    const Reader::Seen& b = second.reader->seen[0];
    EXPECT_EQ(b.frame, second.scene.clock().frameCount());
    EXPECT_FLOAT_EQ(b.deltaTime, 0.05f);
    EXPECT_EQ(b.touches, 0);
    EXPECT_EQ(b.camera, second.camera);
    EXPECT_EQ(b.lone, &first.scene);  // made once, in the first scene, and still alive
}

TEST(CurrentSceneTest, LoadAndClonesAwakeInTheirOwnScene) {
    Scene target;
    Scene other;  // created last
    engine::SceneLoader::LoadText(target, R"({"objects": [{"name": "R", "components": [{"type": "Reader"}]}],
        "templates": {"Copy": {"name": "C", "components": [{"type": "Reader"}]}}})", "inline", ".");
    EXPECT_EQ(target.Find("R")->GetComponent<Reader>()->sceneAtAwake, &target);

    engine::SceneObject& copy = target.Instantiate(*target.GetPrefab("Copy"), {}, engine::kIdentityRotation);
    EXPECT_EQ(copy.GetComponent<Reader>()->sceneAtAwake, &target);
    EXPECT_EQ(&Scene::Current(), &other);  // outside any frame, load or clone: the newest scene
}

}  // namespace
