// Euler angles apply about z, then x, then y; reading them back gives the same rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/math.h"

namespace {

using engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(EulerTest, TurnsAboutZThenXThenY) {
    // z 90 takes x to y, then x 90 takes y to z; the other order would leave x on y.
    ExpectNear(engine::EulerDegrees({90, 0, 90}) * Vector3(1, 0, 0), {0, 0, 1});
    // x 90 takes y to z, then y 90 takes z to x; y first would leave it on z.
    ExpectNear(engine::EulerDegrees({90, 90, 0}) * Vector3(0, 1, 0), {1, 0, 0});
    ExpectNear(engine::RotationZ(90) * Vector3(1, 0, 0), {0, 1, 0});
}

class EulerRoundTripTest : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTripTest, ReadsBackTheSameRotation) {
    const engine::Quaternion q = engine::EulerDegrees(GetParam());
    const Vector3 angles = engine::ToEulerDegrees(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(angles[i], 0.0f);
        EXPECT_LT(angles[i], 360.0f);
    }
    EXPECT_NEAR(std::abs(glm::dot(engine::EulerDegrees(angles), q)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(Vector3(10, 20, 30), Vector3(-30, 45, 170), Vector3(80, -120, 5),
                                           Vector3(0, 0, -90), Vector3(90, 0, 90), Vector3(-90, 30, 0),
                                           Vector3(89.9f, 10, 20), Vector3(200, 10, 10)));

TEST(EulerTest, AnglesInsideTheRangeReadBackUnchanged) {
    constexpr float kDegrees = 1e-3f;
    ExpectNear(engine::ToEulerDegrees(engine::EulerDegrees({10, 20, 30})), {10, 20, 30}, kDegrees);
    ExpectNear(engine::ToEulerDegrees(engine::EulerDegrees({-30, 45, 170})), {330, 45, 170}, kDegrees);
}

}  // namespace
