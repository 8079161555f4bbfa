// Bodies: the one-step force, transforms and bodies kept in step, type switches and refused
// non-finite values.
#include "physics_fixture.h"

#include <cmath>
#include <limits>

#include "platform/engine/core/time.h"

namespace physics_test {
namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    /// A weightless 2 kg ball at the origin.
    Rigidbody2D& FloatingBall() {
        SceneObject& ball = Ball({0.0f, 0.0f});
        Rigidbody2D& body = Body(ball);
        body.SetGravityScale(0.0f);
        body.SetMass(2.0f);
        return body;
    }
};

struct ForceCase {
    const char* name;
    double frameSeconds;  // 0.02: one step per frame; 0.06: three
};

class ForceTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ForceAddedOnceActsOverOneStepOnly) {
    Rigidbody2D& body = FloatingBall();
    body.AddForce({10.0f, 0.0f});
    scene.Frame(GetParam().frameSeconds);
    // 10 N on 2 kg for one 0.02 s step: 0.1 m/s.
    EXPECT_NEAR(body.velocity().x, 0.1f, 1e-6f);
    Run(5);
    EXPECT_NEAR(body.velocity().x, 0.1f, 1e-6f);
    EXPECT_EQ(body.velocity().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Frames, ForceTest,
                         ::testing::Values(ForceCase{"OneStep", 0.02}, ForceCase{"ThreeSteps", 0.06}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ForceOnASleepingBodyWakesIt) {
    Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = Ball({0.0f, 0.5f});
    Settle(ball);
    Run(60);  // well asleep
    Body(ball).AddForce({0.0f, 500.0f});
    Run(1);
    EXPECT_GT(Body(ball).velocity().y, 1.0f);
}

TEST_F(RigidbodyTest, DynamicBodyWritesItsTransformAfterEachStep) {
    SceneObject& ball = Ball({1.0f, 5.0f});
    Body(ball).SetAngularDrag(0.0f);
    Body(ball).SetAngularVelocity(90.0f);
    Run(10);
    const Vector3 p = ball.transform().position();
    EXPECT_EQ(p.x, Body(ball).position().x);
    EXPECT_EQ(p.y, Body(ball).position().y);
    EXPECT_LT(p.y, 5.0f);
    EXPECT_NEAR(ball.transform().eulerAngles().z, 18.0f, 0.01f) << "90 degrees a second for 0.2 s";
    EXPECT_NEAR(Body(ball).rotation(), 18.0f, 0.01f);
}

TEST_F(RigidbodyTest, SettingTheTransformOrThePositionTeleportsADynamicBody) {
    SceneObject& ball = Ball({0.0f, 5.0f});
    Run(5);
    const Vector2 velocity = Body(ball).velocity();
    ball.transform().SetPosition({3.0f, 8.0f, 0.0f});
    Run(1);
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 8.0f + (velocity.y - 9.81f * 0.02f) * 0.02f, 1e-4f);

    Body(ball).SetPosition({-2.0f, 1.0f});
    Body(ball).SetRotation(30.0f);
    EXPECT_EQ(ball.transform().position(), Vector3(-2.0f, 1.0f, 0.0f)) << "at once, before the next step";
    EXPECT_NEAR(ball.transform().eulerAngles().z, 30.0f, 1e-4f);
    EXPECT_NEAR(Body(ball).rotation(), 30.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MovedStaticAndKinematicObjectsMoveTheirBodiesBeforeTheNextStep) {
    // A ball resting on a kinematic platform, and a static box under the ball's path.
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    Body(platform).SetBodyType(RigidbodyType2D::Kinematic);
    SceneObject& ball = Ball({0.0f, 0.5f});
    Settle(ball);
    const float resting = ball.transform().position().y;

    platform.transform().SetPosition({0.0f, 0.02f, 0.0f});
    EXPECT_EQ(Body(platform).position(), Vector2(0.0f, 0.0f)) << "not before the step";
    Run(1);
    EXPECT_EQ(Body(platform).position(), Vector2(0.0f, 0.02f));
    for (int i = 2; i <= 50; ++i) {
        platform.transform().SetPosition({0.0f, 0.02f * static_cast<float>(i), 0.0f});
        Run(1);
    }
    Run(10);
    EXPECT_NEAR(ball.transform().position().y, resting + 1.0f, 0.02f) << "the woken ball was lifted with it";

    SceneObject& wall = Box("Wall", "Wall", {5.0f, 0.0f}, {0.2f, 2.0f});
    wall.transform().SetPosition({0.0f, 3.0f, 0.0f});  // straight above the ball
    SceneObject& dropped = Ball({0.0f, 5.0f});
    Run(60);
    EXPECT_GT(dropped.transform().position().y, 4.0f) << "the ball landed on the moved static box";
}

TEST_F(RigidbodyTest, KinematicBodyMovesByItsVelocityAndIgnoresGravity) {
    SceneObject& mover = Ball({0.0f, 0.0f});
    Body(mover).SetBodyType(RigidbodyType2D::Kinematic);
    Body(mover).SetVelocity({1.0f, 0.0f});
    Run(50);
    EXPECT_NEAR(mover.transform().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(mover.transform().position().y, 0.0f);
}

TEST_F(RigidbodyTest, NonFiniteValuesAreRefusedWithALogLine) {
    engine::Debug::StartCapture();
    Rigidbody2D& body = FloatingBall();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    body.SetVelocity({1.0f, 0.0f});

    body.AddForce({nan, 0.0f});
    body.SetVelocity({inf, 0.0f});
    body.SetPosition({0.0f, nan});
    body.SetAngularVelocity(nan);
    body.SetRotation(inf);
    Run(1);
    body.transform().SetPosition({nan, 0.0f, 0.0f});
    Run(3);

    EXPECT_TRUE(engine::Debug::Contains("Rigidbody2D on 'Ball': refused a non-finite force (nan, 0)"));
    EXPECT_TRUE(engine::Debug::Contains("Rigidbody2D on 'Ball': refused a non-finite velocity (inf, 0)"));
    EXPECT_TRUE(engine::Debug::Contains("Rigidbody2D on 'Ball': refused a non-finite position (0, nan)"));
    EXPECT_TRUE(engine::Debug::Contains("Rigidbody2D on 'Ball': refused a non-finite angular velocity (nan)"));
    EXPECT_TRUE(engine::Debug::Contains("Rigidbody2D on 'Ball': refused a non-finite rotation (inf)"));
    EXPECT_EQ(std::count(engine::Debug::Captured().begin(), engine::Debug::Captured().end(),
                         "Physics: refused the non-finite position (nan, 0) of 'Ball'"),
              1)
        << "once, not every step";
    EXPECT_TRUE(std::isfinite(body.position().x) && std::isfinite(body.position().y));
    EXPECT_EQ(body.velocity(), Vector2(1.0f, 0.0f));
    EXPECT_EQ(body.angularVelocity(), 0.0f);
}

TEST_F(RigidbodyTest, SceneGravityAndGravityScaleDriveTheFall) {
    scene.physicsSettings().gravity = {0.0f, -2.0f};
    SceneObject& half = Ball({0.0f, 0.0f});
    Body(half).SetGravityScale(0.5f);
    SceneObject& full = Ball({5.0f, 0.0f});
    Run(50);  // one second
    EXPECT_NEAR(Body(half).velocity().y, -1.0f, 1e-4f);
    EXPECT_NEAR(Body(full).velocity().y, -2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DisabledBodyLeavesItsCollidersOnStaticBodiesOfTheirOwn) {
    SceneObject& ball = Ball({0.0f, 5.0f});
    Run(5);
    Collider2D& collider = *ball.GetComponent<Collider2D>();
    EXPECT_EQ(collider.attachedRigidbody(), &Body(ball));
    const Vector2 velocity = Body(ball).velocity();

    Body(ball).SetEnabled(false);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    const Vector3 held = ball.transform().position();
    Run(5);
    EXPECT_EQ(ball.transform().position(), held);
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld2D>()->bodyCount(), 1);

    Body(ball).SetEnabled(true);
    EXPECT_EQ(collider.attachedRigidbody(), &Body(ball));
    EXPECT_EQ(Body(ball).velocity(), velocity) << "the body returns with its velocity";
}

}  // namespace
}  // namespace physics_test
