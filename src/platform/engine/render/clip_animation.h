// Named clips that key an object's properties over time: local scale, position (the anchored
// position on a canvas element, the local position elsewhere) and the colour of every drawable
// on the object. A clip runs in game time once and holds its last values; Play restarts it.
//
// Scene field "clips": [{"name": "Pop", "length": 0.5,
//     "scale": curve | {"x": curve, "y": curve},      curves of AnimationCurve, time in seconds
//     "position": {"x": curve, "y": curve},
//     "color": [[0, "#ffffff"], [0.25, "#ffd54a"], [0.5, "#ffffff"]]}]
// A clip without "length" lasts until its last key; one with "loop": true starts over at its
// end and plays until stopped. "defaultClip" names the clip Play() plays
// (the first clip when empty); "playAutomatically" plays it when the object is enabled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class RectTransform;

struct AnimationClip {
    struct ColorKey {
        float time = 0.0f;
        Color color{1.0f};
    };

    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::optional<AnimationCurve> scaleX, scaleY, positionX, positionY;
    std::vector<ColorKey> color;  // sorted by time

    Color EvaluateColor(float time) const;
};

template <>
struct FieldTraits<AnimationClip> {
    static void Read(const nlohmann::json& j, AnimationClip& out, const FieldReader& r);
};

class ClipAnimation : public Component {
public:
    static void Reflect(FieldList<ClipAnimation>& fields);

    /// Plays the default clip from its start; false (and a debug-log line) when there is none.
    bool Play();
    /// Plays the named clip from its start; false (and a debug-log line) when there is none.
    bool Play(std::string_view clip);
    void Stop() { playing_ = -1; }
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view clip) const;
    int GetClipCount() const { return static_cast<int>(clips_.size()); }
    const std::vector<AnimationClip>& clips() const { return clips_; }

    void OnEnable() override;
    void Update() override;

private:
    void Apply(const AnimationClip& clip, float time);

    std::vector<AnimationClip> clips_;
    std::string defaultClip_;
    bool playAutomatically_ = false;
    int playing_ = -1;
    float time_ = 0.0f;
    // The object's canvas element, looked up when a clip starts rather than at every frame of
    // it (the lookup compares type names: 0.5 ms of a one-minute run's verification).
    Ref<RectTransform> rect_;
};

}  // namespace engine
