// Events that a handler causes while the physics world delivers events (an object deactivated
// from a trigger handler) are delivered in the same delivery, after the ones already queued.
#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

/// Deactivates the platform whose solid enters it, as a sweeping zone would.
class PlatformSweeper : public engine::Component {
public:
    void OnTriggerEnter2D(const Collider2D& other) override {
        if (other.CompareTag("Platform")) other.transform().parent()->sceneObject().SetActive(false);
    }
};

TEST_F(PhysicsTest, ExitOfTheBallOnAPlatformDeactivatedByATriggerHandlerIsDelivered) {
    SceneObject& platform = Platform("Platform", {0.0f, 0.0f});
    SceneObject& ball = Ball({0.0f, 0.5f});
    Record(ball, "Ball");
    Settle(ball);
    ASSERT_EQ(log, std::vector<std::string>{"Ball: enter Platform"});

    SceneObject& zone = Box("Sweeper", "Untagged", {0.0f, -3.0f}, {4.0f, 0.5f});
    zone.GetComponent<Collider2D>()->SetTrigger(true);
    zone.AddComponent<PlatformSweeper>();
    Record(zone, "Sweeper");
    Run(1);
    log.clear();

    zone.transform().SetPosition({0.0f, -0.2f, 0.0f});  // over the platform, under the ball
    Run(1);
    EXPECT_FALSE(platform.activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"Sweeper: trigger enter Platform", "Ball: exit Platform",
                                             "Sweeper: trigger exit Platform"}));
}

}  // namespace
}  // namespace physics_test
