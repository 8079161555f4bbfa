// Contact and trigger events: who receives them, with which tags, in which order, and how
// destroying, deactivating and freezing bodies end them.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class ContactEventsTest : public PhysicsTest {
protected:
    /// A ball come to rest (asleep) on a platform; the log starts empty.
    SceneObject& RestingBall(SceneObject& platform) {
        SceneObject& ball = Ball({0.0f, 0.5f});
        Record(ball, "Ball");
        Record(platform, "Platform");
        Settle(ball);
        EXPECT_EQ(Count("Ball: enter Platform"), 1);
        log.clear();
        return ball;
    }
};

TEST_F(ContactEventsTest, BallBetweenWallsReportsBeginsWithTagsOnBothSides) {
    SceneObject& left = Box("LeftWall", "Wall", {-2.0f, 2.0f}, {0.2f, 6.0f});
    SceneObject& right = Box("RightWall", "Wall", {2.0f, 2.0f}, {0.2f, 6.0f});
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f}, {4.0f, 0.2f});
    SceneObject& ball = Ball({0.0f, 1.0f});
    Body(ball).SetVelocity({6.0f, 0.0f});
    Record(left, "LeftWall");
    Record(right, "RightWall");
    EventRecorder& onPlatform = Record(platform, "Platform");
    EventRecorder& onBall = Record(ball, "Ball");

    ASSERT_TRUE(RunUntil([&] { return Count("Ball: enter Platform") > 0; }));
    EXPECT_EQ(Count("Ball: enter Wall"), 1);
    EXPECT_EQ(Count("RightWall: enter Player"), 1);
    EXPECT_EQ(Count("LeftWall: enter Player"), 0);
    EXPECT_EQ(Count("Platform: enter Player"), 1);

    // The ball hears of the tagged child collider, the platform's root of the ball.
    SceneObject& solid = platform.transform().children()[0]->sceneObject();
    const Collision2D& seenByBall = onBall.lastCollision;
    EXPECT_EQ(seenByBall.collider, solid.GetComponent<Collider2D>());
    EXPECT_EQ(seenByBall.sceneObject, &solid);
    EXPECT_EQ(seenByBall.rigidbody, &Body(platform));
    EXPECT_EQ(seenByBall.otherCollider, ball.GetComponent<Collider2D>());
    const Collision2D& seenByPlatform = onPlatform.lastCollision;
    EXPECT_EQ(seenByPlatform.collider, ball.GetComponent<Collider2D>());
    EXPECT_EQ(seenByPlatform.sceneObject, &ball);
    EXPECT_EQ(seenByPlatform.rigidbody, &Body(ball));
    EXPECT_EQ(seenByPlatform.otherCollider, solid.GetComponent<Collider2D>());
}

TEST_F(ContactEventsTest, RoutingReachesTheBodyObjectAboveATaggedChildCollider) {
    // Only the root carries the recorder; the collider and the tag are on its child.
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& solid = platform.transform().children()[0]->sceneObject();
    EventRecorder& onRoot = Record(platform, "Root");
    SceneObject& ball = Ball({0.0f, 0.5f});
    Record(ball, "Ball");

    ASSERT_TRUE(RunUntil([&] { return Count("Root: enter Player") == 1; }));
    EXPECT_EQ(Count("Ball: enter Platform"), 1);
    EXPECT_EQ(onRoot.lastCollision.otherCollider, solid.GetComponent<Collider2D>());
    EXPECT_EQ(solid.GetComponent<Collider2D>()->attachedRigidbody(), &Body(platform));
}

TEST_F(ContactEventsTest, BounceReportsEndThenBegin) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = Ball({0.0f, 2.0f});
    ball.GetComponent<Collider2D>()->SetBounciness(0.8f);
    Record(ball, "Ball");
    Record(platform, "Platform");

    ASSERT_TRUE(RunUntil([&] { return Count("Ball: enter Platform") >= 2; }));
    auto side = [this](const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    };
    const std::vector<std::string> bounce{"enter Platform", "exit Platform", "enter Platform"};
    EXPECT_EQ(side("Ball: "), bounce);
    EXPECT_EQ(side("Platform: "), (std::vector<std::string>{"enter Player", "exit Player", "enter Player"}));
}

TEST_F(ContactEventsTest, BodySwitchedToStaticEndsItsContacts) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = RestingBall(platform);

    Body(ball).SetBodyType(RigidbodyType2D::Static);
    Run(1);
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("Ball: exit Platform", "Platform: exit Player"));
    Run(20);
    EXPECT_EQ(log.size(), 2u);

    // Dynamic again, it touches the platform again.
    Body(ball).SetBodyType(RigidbodyType2D::Dynamic);
    Run(2);
    EXPECT_EQ(Count("Ball: enter Platform"), 1);
}

TEST_F(ContactEventsTest, DestroyedPlatformEndsTheContactOfTheBallOnIt) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = RestingBall(platform);
    const float restingHeight = ball.transform().position().y;

    scene.Destroy(platform);
    Run(1);
    // The survivor hears of it; the destroyed platform hears nothing.
    EXPECT_EQ(log, std::vector<std::string>{"Ball: exit Platform"});
    Run(10);
    EXPECT_LT(ball.transform().position().y, restingHeight - 0.05f) << "the ball falls once its support is gone";
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ContactEventsTest, DeactivatedObjectEndsItsContactsAndReturnsWhenReactivated) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = RestingBall(platform);
    const int bodies = scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount();

    platform.SetActive(false);
    EXPECT_EQ(log, std::vector<std::string>{"Ball: exit Platform"}) << "delivered at once";
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), bodies - 1);
    platform.SetActive(true);
    Run(1);
    EXPECT_EQ(Count("Ball: enter Platform"), 1);
    EXPECT_EQ(Count("Platform: enter Player"), 1);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), bodies);
    (void)ball;
}

/// Moves its object up by a fixed distance every frame, as the wave does.
class Riser : public engine::Component {
public:
    float perFrame = 0.05f;
    void Update() override { transform().SetPosition(transform().position() + Vector3(0.0f, perFrame, 0.0f)); }
};

enum class ZoneBody { None, Kinematic, Static };

class TriggerZoneTest : public ContactEventsTest, public ::testing::WithParamInterface<ZoneBody> {};

TEST_P(TriggerZoneTest, ZoneMovedByItsTransformReportsPlatformsAndTheRestingBall) {
    SceneObject& lowest = Platform("Platform1", {0.0f, 1.0f});
    Platform("Platform2", {0.0f, 2.0f});
    Platform("Platform3", {0.0f, 3.0f});
    SceneObject& ball = Ball({0.0f, 1.5f});
    Record(ball, "Ball");
    Settle(ball);
    (void)lowest;

    SceneObject& zone = scene.CreateObject("Wave");
    zone.transform().SetPosition({0.0f, -1.0f, 0.0f});
    if (GetParam() != ZoneBody::None) {
        zone.AddComponent<Rigidbody2D>().SetBodyType(GetParam() == ZoneBody::Kinematic ? RigidbodyType2D::Kinematic
                                                                                        : RigidbodyType2D::Static);
    }
    auto& trigger = zone.AddComponent<BoxCollider2D>();
    trigger.SetSize({4.0f, 0.5f});
    trigger.SetTrigger(true);
    zone.AddComponent<Riser>();
    Record(zone, "Wave");
    log.clear();

    ASSERT_TRUE(RunUntil([&] { return zone.transform().position().y > 4.0f; }));
    EXPECT_EQ(Count("Wave: trigger enter Platform"), 3);
    EXPECT_EQ(Count("Wave: trigger enter Player"), 1);
    EXPECT_EQ(Count("Ball: trigger enter Untagged"), 1);
    EXPECT_EQ(Count("Wave: trigger exit Platform"), 3);
    EXPECT_EQ(Count("Wave: trigger exit Player"), 1);
    EXPECT_EQ(zone.transform().position().x, 0.0f) << "nothing pushes a trigger";
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerZoneTest,
                         ::testing::Values(ZoneBody::None, ZoneBody::Kinematic, ZoneBody::Static));

/// Freezes the blob when it enters, as the wave does when it catches it.
class Freezer : public engine::Component {
public:
    void OnTriggerEnter2D(const Collider2D& other) override {
        if (other.CompareTag("Player")) other.attachedRigidbody()->SetBodyType(RigidbodyType2D::Static);
    }
};

TEST_F(ContactEventsTest, BodyFrozenInsideATriggerStaysInsideWithoutANewEnter) {
    SceneObject& ball = Ball({0.0f, 2.0f});
    SceneObject& zone = Box("Wave", "Untagged", {0.0f, 0.0f}, {4.0f, 1.0f});
    zone.GetComponent<Collider2D>()->SetTrigger(true);
    zone.AddComponent<Freezer>();
    Record(zone, "Wave");

    ASSERT_TRUE(RunUntil([&] { return Count("Wave: trigger enter Player") == 1; }));
    EXPECT_EQ(Body(ball).bodyType(), RigidbodyType2D::Static);
    Run(30);
    EXPECT_EQ(log, std::vector<std::string>{"Wave: trigger enter Player"});

    // Moved away, the frozen ball leaves the zone.
    zone.transform().SetPosition({0.0f, -5.0f, 0.0f});
    Run(1);
    EXPECT_EQ(Count("Wave: trigger exit Player"), 1);
}

}  // namespace
}  // namespace physics_test
