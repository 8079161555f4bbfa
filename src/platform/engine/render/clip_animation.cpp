#include "platform/engine/render/clip_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"

namespace engine {
namespace {
float LastKeyTime(const std::optional<AnimationCurve>& curve) {
    return curve && !curve->keys().empty() ? curve->keys().back().time : 0.0f;
}

void ReadAxes(const nlohmann::json& j, std::optional<AnimationCurve>& x, std::optional<AnimationCurve>& y,
              const FieldReader& r, bool uniformAllowed) {
    if (uniformAllowed && (j.is_string() || j.is_array())) {
        AnimationCurve curve;
        FieldTraits<AnimationCurve>::Read(j, curve, r);
        x = curve;
        y = curve;
        return;
    }
    if (!j.is_object()) r.Expected(uniformAllowed ? "a curve or {\"x\": curve, \"y\": curve}" : "{\"x\": curve, \"y\": curve}", j);
    for (const auto& [key, value] : j.items()) {
        if (key != "x" && key != "y") r.At(key).Fail("unknown key \"" + key + "\", expected \"x\" or \"y\"");
        AnimationCurve curve;
        FieldTraits<AnimationCurve>::Read(value, curve, r.At(key));
        (key == "x" ? x : y) = std::move(curve);
    }
}
}  // namespace

ENGINE_REGISTER_COMPONENT(ClipAnimation, "ClipAnimation")
// Play() and Play(name) are overloads: scene files see the one without arguments.
ENGINE_REGISTER_METHOD(ClipAnimation, "Play", static_cast<bool (ClipAnimation::*)()>(&ClipAnimation::Play))

Color AnimationClip::EvaluateColor(float time) const {
    if (color.empty()) return Color(1.0f);
    if (time <= color.front().time) return color.front().color;
    if (time >= color.back().time) return color.back().color;
    const auto next = std::upper_bound(color.begin(), color.end(), time, [](float t, const ColorKey& k) { return t < k.time; });
    const ColorKey& b = *next;
    const ColorKey& a = *(next - 1);
    const float span = b.time - a.time;
    return LerpUnclamped(a.color, b.color, span > 0.0f ? (time - a.time) / span : 1.0f);
}

void FieldTraits<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& out, const FieldReader& r) {
    if (!j.is_object()) r.Expected("a clip {\"name\", \"length\", \"scale\", \"position\", \"color\"}", j);
    out = {};
    bool hasLength = false;
    for (const auto& [key, value] : j.items()) {
        const FieldReader at = r.At(key);
        if (key == "name") {
            FieldTraits<std::string>::Read(value, out.name, at);
        } else if (key == "length") {
            FieldTraits<float>::Read(value, out.length, at);
            if (!(out.length >= 0.0f)) at.Fail("expected a length of 0 seconds or more");
            hasLength = true;
        } else if (key == "loop") {
            FieldTraits<bool>::Read(value, out.loop, at);
        } else if (key == "scale") {
            ReadAxes(value, out.scaleX, out.scaleY, at, true);
        } else if (key == "position") {
            ReadAxes(value, out.positionX, out.positionY, at, false);
        } else if (key == "color") {
            if (!value.is_array() || value.empty()) at.Expected("an array of [time, colour] keys", value);
            for (std::size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& k = value[i];
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) at.At(i).Expected("a key [time, colour]", k);
                AnimationClip::ColorKey colorKey;
                colorKey.time = k[0].get<float>();
                FieldTraits<Color>::Read(k[1], colorKey.color, at.At(i).At(1));
                out.color.push_back(colorKey);
            }
            std::stable_sort(out.color.begin(), out.color.end(), [](auto& a, auto& b) { return a.time < b.time; });
        } else {
            at.Fail("unknown key \"" + key + "\" of a clip");
        }
    }
    if (out.name.empty()) r.Fail("missing required key \"name\" of a clip");
    if (!hasLength) {
        out.length = std::max({LastKeyTime(out.scaleX), LastKeyTime(out.scaleY), LastKeyTime(out.positionX),
                               LastKeyTime(out.positionY), out.color.empty() ? 0.0f : out.color.back().time});
    }
}

void ClipAnimation::Reflect(FieldList<ClipAnimation>& fields) {
    fields.Field("clips", &ClipAnimation::clips_)
        .Field("defaultClip", &ClipAnimation::defaultClip_)
        .Field("playAutomatically", &ClipAnimation::playAutomatically_);
}

bool ClipAnimation::Play() {
    if (clips_.empty()) {
        Debug::Log("ClipAnimation: no clip to play");
        return false;
    }
    return Play(defaultClip_.empty() ? std::string_view(clips_.front().name) : std::string_view(defaultClip_));
}

bool ClipAnimation::Play(std::string_view clip) {
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name != clip) continue;
        playing_ = static_cast<int>(i);
        time_ = 0.0f;
        rect_ = sceneObject() ? sceneObject()->GetComponent<RectTransform>() : nullptr;
        Apply(clips_[i], 0.0f);
        return true;
    }
    Debug::Log("ClipAnimation: no clip named \"{}\"", clip);
    return false;
}

bool ClipAnimation::IsPlaying(std::string_view clip) const {
    return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)].name == clip;
}

void ClipAnimation::OnEnable() {
    if (playAutomatically_ && !clips_.empty()) Play();
}

void ClipAnimation::Update() {
    if (playing_ < 0) return;
    const AnimationClip& clip = clips_[static_cast<std::size_t>(playing_)];
    time_ += Time::DeltaTime();
    if (clip.loop && clip.length > 0.0f) {
        time_ = std::fmod(time_, clip.length);
        Apply(clip, time_);
        return;
    }
    const bool ended = time_ >= clip.length;
    Apply(clip, std::min(time_, clip.length));
    if (ended) playing_ = -1;
}

void ClipAnimation::Apply(const AnimationClip& clip, float time) {
    if (!sceneObject()) return;
    Transform& t = transform();
    if (clip.scaleX || clip.scaleY) {
        Vector3 scale = t.localScale();
        if (clip.scaleX) scale.x = clip.scaleX->Evaluate(time);
        if (clip.scaleY) scale.y = clip.scaleY->Evaluate(time);
        t.SetLocalScale(scale);
    }
    if (clip.positionX || clip.positionY) {
        if (RectTransform* rect = rect_.get()) {
            Vector2 p = rect->anchoredPosition();
            if (clip.positionX) p.x = clip.positionX->Evaluate(time);
            if (clip.positionY) p.y = clip.positionY->Evaluate(time);
            rect->SetAnchoredPosition(p);
        } else {
            Vector3 p = t.localPosition();
            if (clip.positionX) p.x = clip.positionX->Evaluate(time);
            if (clip.positionY) p.y = clip.positionY->Evaluate(time);
            t.SetLocalPosition(p);
        }
    }
    if (!clip.color.empty()) {
        const Color color = clip.EvaluateColor(time);
        for (const auto& component : sceneObject()->components()) {
            if (auto* drawable = dynamic_cast<Drawable*>(component.get())) drawable->SetColor(color);
        }
    }
}

}  // namespace engine
