// Colliders: sizes that follow the world scale (and are rebuilt without ending contacts), which
// body a collider belongs to, the four shapes, refused shapes and the scene-file fields.
#include "physics_fixture.h"

#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace physics_test {
namespace {

class CollidersTest : public PhysicsTest {
protected:
    /// The height at which a ball rests on a platform whose top is at 0.1.
    float RestingHeight(SceneObject& ball) {
        Settle(ball);
        return ball.transform().position().y;
    }
};

struct ScaleCase {
    const char* name;
    Vector3 parentScale;
    float radius;  // what the ball's 0.25 radius becomes
};

class ColliderScaleTest : public CollidersTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ColliderScaleTest, CircleFollowsTheLargerOfTheWorldScales) {
    Platform("Platform", {0.0f, 0.0f}, {6.0f, 0.2f});
    SceneObject& holder = scene.CreateObject("Holder");
    holder.transform().SetLocalScale(GetParam().parentScale);
    SceneObject& ball = Ball({0.0f, 2.0f});
    scene.SetParent(ball, &holder, false);  // keeps its local scale of 1 under the scaled holder
    ball.transform().SetPosition({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(RestingHeight(ball), 0.1f + GetParam().radius, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Scales, ColliderScaleTest,
                         ::testing::Values(ScaleCase{"Unit", {1, 1, 1}, 0.25f}, ScaleCase{"WiderX", {4, 1, 1}, 1.0f},
                                           ScaleCase{"MirroredTallerY", {1, -2, 1}, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollidersTest, BoxFollowsItsScaleAndOffset) {
    Platform("Platform", {0.0f, 0.0f}, {6.0f, 0.2f});
    SceneObject& block = scene.CreateObject("Block");
    block.transform().SetPosition({0.0f, 2.0f, 0.0f});
    block.transform().SetLocalScale({3.0f, 0.5f, 1.0f});
    block.AddComponent<Rigidbody2D>().SetFreezeRotation(true);
    auto& box = block.AddComponent<BoxCollider2D>();
    box.SetSize({1.0f, 1.0f});
    box.SetOffset({0.0f, -1.0f});  // local units: half a metre down at this scale
    Settle(block);
    // The box's bottom (0.25 below its centre, which sits 0.5 below the object) rests on 0.1.
    EXPECT_NEAR(block.transform().position().y, 0.1f + 0.25f + 0.5f, 0.02f);  // two polygon skins
}

TEST_F(CollidersTest, ScaleChangeRebuildsTheShapeWithoutEndingItsContacts) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f}, {6.0f, 0.2f});
    SceneObject& ball = Ball({0.0f, 0.5f});
    Record(ball, "Ball");
    Record(platform, "Platform");
    const float small = RestingHeight(ball);
    log.clear();

    // Squashed a little more every frame, as the blob is while the player aims, then grown.
    for (int i = 1; i <= 20; ++i) {
        ball.transform().SetLocalScale({1.0f, 1.0f - 0.02f * static_cast<float>(i), 1.0f});
        Run(1);
    }
    ball.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    EXPECT_NEAR(RestingHeight(ball), small + 0.25f, 0.01f);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(CollidersTest, ColliderBelongsToTheBodyOnTheNearestAncestor) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& root = scene.CreateObject("Root");
    root.transform().SetPosition({-1.0f, 2.0f, 0.0f});
    Rigidbody2D& body = root.AddComponent<Rigidbody2D>();
    body.SetFreezeRotation(true);
    SceneObject& middle = scene.CreateObject("Middle", &root);
    SceneObject& foot = scene.CreateObject("Foot", &middle);
    foot.SetTag("Player");
    foot.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto& collider = foot.AddComponent<CircleCollider2D>();
    collider.SetRadius(0.25f);
    Record(root, "Root");
    Record(platform, "Platform");

    EXPECT_EQ(collider.attachedRigidbody(), &body);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), 2);
    Settle(root);
    // The foot, one metre right of the root, stands on the platform at x = 0.
    EXPECT_NEAR(foot.transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(foot.transform().position().y, 0.35f, 0.01f);
    EXPECT_EQ(Count("Root: enter Platform"), 1);
    EXPECT_EQ(Count("Platform: enter Player"), 1);
}

TEST_F(CollidersTest, BodyAddedAfterItsColliderTakesTheColliderOver) {
    SceneObject& ball = scene.CreateObject("Ball");
    ball.transform().SetPosition({0.0f, 3.0f, 0.0f});
    auto& collider = ball.AddComponent<CircleCollider2D>();
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    Run(5);
    EXPECT_EQ(ball.transform().position().y, 3.0f) << "a static body of its own";

    Rigidbody2D& body = ball.AddComponent<Rigidbody2D>();
    EXPECT_EQ(collider.attachedRigidbody(), &body);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), 1);
    Run(5);
    EXPECT_LT(ball.transform().position().y, 3.0f);
}

TEST_F(CollidersTest, ColliderMovedUnderAnotherParentFindsItsNewBody) {
    SceneObject& carrier = Ball({0.0f, 5.0f});
    SceneObject& part = Box("Part", "Untagged", {3.0f, 5.0f}, {0.5f, 0.5f});
    Collider2D& collider = *part.GetComponent<Collider2D>();
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);

    scene.SetParent(part, &carrier);
    Run(1);
    EXPECT_EQ(collider.attachedRigidbody(), &Body(carrier));
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), 1);
    scene.SetParent(part, nullptr);
    Run(1);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), 2);
}

TEST_F(CollidersTest, PolygonRestsOnAnEdgeChain) {
    SceneObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<engine::EdgeCollider2D>().SetPoints({{-5.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}});
    SceneObject& wedge = scene.CreateObject("Wedge");
    wedge.transform().SetPosition({-0.1f, 2.0f, 0.0f});
    wedge.AddComponent<Rigidbody2D>();
    wedge.AddComponent<engine::PolygonCollider2D>().SetPoints({{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}});
    Settle(wedge);
    EXPECT_NEAR(wedge.transform().position().y, 0.0f, 0.02f);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->contactCount(), 1) << "one pair over two segments";
}

TEST_F(CollidersTest, ShapeTooFlatToCollideIsRefusedWithALogLine) {
    engine::Debug::StartCapture();
    Box("Flat", "Platform", {0.0f, 0.0f}, {2.0f, 0.0f});
    SceneObject& ball = Ball({0.0f, 1.0f});
    Run(50);
    EXPECT_TRUE(engine::Debug::Contains("BoxCollider2D on 'Flat': the box is too small or too flat to collide"));
    EXPECT_LT(ball.transform().position().y, -1.0f) << "nothing to land on";
}

TEST_F(CollidersTest, TriggerFlagChangeEndsThePairAndStartsItAgainAsATrigger) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = Ball({0.0f, 0.5f});
    Record(ball, "Ball");
    Settle(ball);
    log.clear();
    platform.transform().children()[0]->sceneObject().GetComponent<Collider2D>()->SetTrigger(true);
    EXPECT_EQ(log, std::vector<std::string>{"Ball: exit Platform"});
    Run(1);
    EXPECT_EQ(Count("Ball: trigger enter Platform"), 1);
}

TEST_F(CollidersTest, SceneFileNamesBodiesAndColliders) {
    const std::string text = R"({"objects": [
        {"name": "Platform", "position": [0, 0], "components": [{"type": "Rigidbody2D", "bodyType": "static"}],
         "children": [{"name": "Solid", "tag": "Platform", "components": [
             {"type": "BoxCollider2D", "size": [2, 0.2], "friction": 0.5, "bounciness": 0, "offset": [0, 0]}]}]},
        {"name": "Ball", "tag": "Player", "position": [0, 1], "components": [
             {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 2, "gravityScale": 1, "linearDrag": 0,
              "angularDrag": 0.05, "freezeRotation": true, "bullet": false},
             {"type": "CircleCollider2D", "radius": 0.25, "isTrigger": false, "density": 1}]},
        {"name": "Zone", "components": [{"type": "PolygonCollider2D", "isTrigger": true,
             "points": [[-1, -1], [1, -1], [0, 1]]}, {"type": "EdgeCollider2D", "points": [[-1, 5], [1, 5]]}]}]})";
    engine::SceneLoader::LoadText(scene, text, "physics.json", ".");
    SceneObject& ball = *scene.Find("Ball");
    EXPECT_EQ(Body(ball).mass(), 2.0f);
    EXPECT_TRUE(Body(ball).freezeRotation());
    EXPECT_EQ(Body(*scene.Find("Platform")).bodyType(), RigidbodyType2D::Static);
    Settle(ball);
    EXPECT_NEAR(ball.transform().position().y, 0.35f, 0.01f);

    engine::Scene other;
    try {
        engine::SceneLoader::LoadText(
            other, R"({"objects": [{"name": "B", "components": [{"type": "Rigidbody2D", "bodyType": "floating"}]}]})",
            "bad.json", ".");
        FAIL() << "loaded";
    } catch (const engine::SceneError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "bad.json: /objects/0/components/0/bodyType: expected \"dynamic\", \"kinematic\" or \"static\", found a text");
    }
}

}  // namespace
}  // namespace physics_test
