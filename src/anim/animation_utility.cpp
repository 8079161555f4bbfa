#include "anim/animation_utility.h"

#include "platform/engine/core/time.h"

engine::TaskHandle AnimationUtility::CreateAnimationCoRoutine(engine::Component& value, float duration,
                                                              const engine::AnimationCurve& curve,
                                                              ChangeFunction changeFunction,
                                                              CompletionAction OnComplete, bool reverse) {
    return value.StartCoroutine(Animate(duration, curve, std::move(changeFunction), std::move(OnComplete), reverse));
}

engine::TaskHandle AnimationUtility::CreateAnimateUntilCoRoutine(engine::Component& value,
                                                                 const engine::AnimationCurve& curve,
                                                                 ChangeFunction changeFunction,
                                                                 CompletionCondition CompleteCondition,
                                                                 CompletionAction OnComplete) {
    return value.StartCoroutine(
        AnimateUntil(curve, std::move(changeFunction), std::move(CompleteCondition), std::move(OnComplete)));
}

engine::Task AnimationUtility::Animate(float duration, engine::AnimationCurve curve, ChangeFunction changeFunction,
                                       CompletionAction OnComplete, bool reverse) {
    float t = 0.0f;
    do {
        t += engine::Time::UnscaledDeltaTime() / duration;
        changeFunction(t, curve.Evaluate(reverse ? 1.0f - t : t));
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    changeFunction(1.0f, curve.Evaluate(reverse ? 1.0f - t : t));
    if (OnComplete) OnComplete();
}

engine::Task AnimationUtility::AnimateUntil(engine::AnimationCurve curve, ChangeFunction changeFunction,
                                            CompletionCondition CompleteCondition, CompletionAction OnComplete) {
    float t = 0.0f;
    while (!CompleteCondition()) {
        t += engine::Time::UnscaledDeltaTime();
        changeFunction(t, curve.Evaluate(t));
        co_await engine::NextFrame{};
    }
    if (OnComplete) OnComplete();
}
