// The curve-driven animation frame tasks that move every animated thing in the game: each frame
// a time value is stepped, looked up in an easing curve, and both are handed to a change
// function supplied by the caller.
#pragma once

#include <functional>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/task.h"

/// (t, progress): the routine's time value and the curve's value at its lookup position.
using ChangeFunction = std::function<void(float t, float progress)>;
using CompletionAction = std::function<void()>;
using CompletionCondition = std::function<bool()>;

class AnimationUtility {
public:
    /// Starts Animate on `value`, which owns the task: if it stops the task or its object is
    /// disabled or destroyed, neither the last call nor `OnComplete` happens.
    static engine::TaskHandle CreateAnimationCoRoutine(engine::Component& value, float duration,
                                                       const engine::AnimationCurve& curve,
                                                       ChangeFunction changeFunction,
                                                       CompletionAction OnComplete, bool reverse);
    static engine::TaskHandle CreateAnimateUntilCoRoutine(engine::Component& value,
                                                          const engine::AnimationCurve& curve,
                                                          ChangeFunction changeFunction,
                                                          CompletionCondition CompleteCondition,
                                                          CompletionAction OnComplete);

    /// Steps t by the unscaled frame time / duration each frame until t >= 1, calling
    /// changeFunction(t, curve(t)) (curve(1 - t) when reversed); one frame later calls
    /// changeFunction(1, curve's end value), then OnComplete. `duration` must be positive.
    static engine::Task Animate(float duration, engine::AnimationCurve curve, ChangeFunction changeFunction,
                                CompletionAction OnComplete, bool reverse);
    /// Until CompleteCondition holds: t += unscaled frame time, changeFunction(t, curve(t)),
    /// wait a frame. Then OnComplete; there is no last call.
    static engine::Task AnimateUntil(engine::AnimationCurve curve, ChangeFunction changeFunction,
                                     CompletionCondition CompleteCondition, CompletionAction OnComplete);
};
