// Easing curves: Hermite between keys with tangents scaled by the key interval, end values held
// outside the keys, steps on infinite tangents, and the named shapes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/engine/core/animation_curve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurvePoint {
    const char* name;
    AnimationCurve curve;
    float time;
    float value;
};

class CurveValueTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(CurveValueTest, Evaluates) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().value, 1e-5f);
}

// A slope of 1 over a two-second interval only stays a straight line if the tangents are scaled
// by the interval.
const AnimationCurve kLongLine({{0, 0, 1, 1}, {2, 2, 1, 1}});
const AnimationCurve kFlatEnds({{0, 0, 0, 0}, {1, 1, 0, 0}});
const AnimationCurve kThreeKeys({{1, 5, 0, 0}, {0, 0, 0, 0}, {2, 1, 0, 0}});  // given out of order
const AnimationCurve kStepOut({{0, 0, 0, kInf}, {1, 1, 0, 0}});
const AnimationCurve kStepIn({{0, 0, 0, 0}, {1, 1, kInf, 0}});

INSTANTIATE_TEST_SUITE_P(
    Points, CurveValueTest,
    ::testing::Values(CurvePoint{"LineScaledTangents", kLongLine, 0.5f, 0.5f},
                      CurvePoint{"LineScaledTangentsLate", kLongLine, 1.5f, 1.5f},
                      CurvePoint{"HermiteQuarter", kFlatEnds, 0.25f, 0.15625f},  // 3s^2 - 2s^3
                      CurvePoint{"HermiteMiddle", kFlatEnds, 0.5f, 0.5f},
                      CurvePoint{"SortedKeysFirstSpan", kThreeKeys, 0.5f, 2.5f},
                      CurvePoint{"SortedKeysSecondSpan", kThreeKeys, 1.5f, 3.0f},
                      CurvePoint{"HoldsFirstValueBefore", kThreeKeys, -4.0f, 0.0f},
                      CurvePoint{"HoldsLastValueAfter", kThreeKeys, 9.0f, 1.0f},
                      CurvePoint{"StepOnInfiniteOutTangent", kStepOut, 0.999f, 0.0f},
                      CurvePoint{"StepReachesNextKey", kStepOut, 1.0f, 1.0f},
                      CurvePoint{"StepOnInfiniteInTangent", kStepIn, 0.5f, 0.0f},
                      CurvePoint{"Empty", AnimationCurve(), 0.5f, 0.0f},
                      CurvePoint{"SingleKey", AnimationCurve({{0.3f, 7, 0, 0}}), 0.8f, 7.0f},
                      CurvePoint{"NamedLinear", *AnimationCurve::Named("linear"), 0.3f, 0.3f},
                      CurvePoint{"NamedLinearHoldsAbove", *AnimationCurve::Named("linear"), 1.2f, 1.0f},
                      CurvePoint{"NamedLinearHoldsBelow", *AnimationCurve::Named("linear"), -0.2f, 0.0f},
                      CurvePoint{"NamedEaseInOutMiddle", *AnimationCurve::Named("easeInOut"), 0.5f, 0.5f},
                      CurvePoint{"NamedEaseInOutSlowStart", *AnimationCurve::Named("easeInOut"), 0.1f, 0.028f},
                      CurvePoint{"NamedOvershootPeak", *AnimationCurve::Named("overshoot"), 0.7f, 1.12f},
                      CurvePoint{"NamedOvershootEnd", *AnimationCurve::Named("overshoot"), 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, OvershootRisesPastOneAndSettles) {
    const AnimationCurve curve = AnimationCurve::Overshoot();
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_GT(curve.Evaluate(0.6f), 1.0f);
    EXPECT_GT(curve.Evaluate(0.85f), 1.0f);
    EXPECT_LT(curve.Evaluate(0.85f), curve.Evaluate(0.7f));
}

TEST(AnimationCurveTest, UnknownNameHasNoShape) { EXPECT_FALSE(AnimationCurve::Named("bounce").has_value()); }

}  // namespace
