#include "platform/engine/render/gradient.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {
template <typename Key, typename Value, typename Get>
Value Sample(const SmallVector<Key, kMaxGradientKeys>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}

// Stops the load when a gradient names more keys of one kind than it can hold.
void CheckKeyCount(std::size_t count, const nlohmann::json& j, const FieldReader& r, const char* what) {
    if (count > kMaxGradientKeys) r.Expected("at most " + std::to_string(kMaxGradientKeys) + " " + what, j);
}

float ReadTime(const nlohmann::json& j, const FieldReader& r) {
    if (!j.is_number()) r.Expected("a time between 0 and 1", j);
    const float t = j.get<float>();
    if (!(t >= 0.0f && t <= 1.0f)) r.Expected("a time between 0 and 1", j);
    return t;
}

void SortKeys(Gradient& g) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(g.colorKeys.begin(), g.colorKeys.end(), byTime);
    std::stable_sort(g.alphaKeys.begin(), g.alphaKeys.end(), byTime);
}
}  // namespace

Gradient Gradient::Solid(Color color) { return {{{0.0f, color}}, {{0.0f, color.a}}}; }

Gradient Gradient::Between(Color start, Color end) {
    return {{{0.0f, start}, {1.0f, end}}, {{0.0f, start.a}, {1.0f, end.a}}};
}

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const Vector3 rgb = Sample(colorKeys, t, Vector3(1.0f), [](const GradientColorKey& k) { return Vector3(k.color); });
    const float alpha = Sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, alpha};
}

void FieldTraits<Gradient>::Read(const nlohmann::json& j, Gradient& out, const FieldReader& r) {
    out = {};
    if (j.is_string()) {
        Color c;
        FieldTraits<Color>::Read(j, c, r);
        out = Gradient::Solid(c);
        return;
    }
    if (j.is_array()) {
        if (j.empty()) r.Expected("a colour, an array of colours or {\"colors\", \"alphas\"}", j);
        CheckKeyCount(j.size(), j, r, "colours");
        for (std::size_t i = 0; i < j.size(); ++i) {
            Color c;
            FieldTraits<Color>::Read(j[i], c, r.At(i));
            const float t = j.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(j.size() - 1);
            out.colorKeys.push_back({t, c});
            out.alphaKeys.push_back({t, c.a});
        }
        return;
    }
    if (!j.is_object()) r.Expected("a colour, an array of colours or {\"colors\", \"alphas\"}", j);
    for (const auto& [key, value] : j.items()) {
        if (key != "colors" && key != "alphas") r.At(key).Fail("unknown key \"" + key + "\" of a gradient");
    }
    if (!j.contains("colors")) r.Fail("missing required key \"colors\" of a gradient");
    const FieldReader colors = r.At("colors");
    if (!j["colors"].is_array() || j["colors"].empty()) colors.Expected("an array of [time, colour] keys", j["colors"]);
    CheckKeyCount(j["colors"].size(), j["colors"], colors, "colour keys");
    for (std::size_t i = 0; i < j["colors"].size(); ++i) {
        const nlohmann::json& key = j["colors"][i];
        if (!key.is_array() || key.size() != 2) colors.At(i).Expected("a key [time, colour]", key);
        GradientColorKey k;
        k.time = ReadTime(key[0], colors.At(i).At(std::size_t{0}));
        FieldTraits<Color>::Read(key[1], k.color, colors.At(i).At(1));
        out.colorKeys.push_back(k);
    }
    if (j.contains("alphas")) {
        const FieldReader alphas = r.At("alphas");
        if (!j["alphas"].is_array()) alphas.Expected("an array of [time, alpha] keys", j["alphas"]);
        CheckKeyCount(j["alphas"].size(), j["alphas"], alphas, "alpha keys");
        for (std::size_t i = 0; i < j["alphas"].size(); ++i) {
            const nlohmann::json& key = j["alphas"][i];
            if (!key.is_array() || key.size() != 2 || !key[1].is_number()) alphas.At(i).Expected("a key [time, alpha]", key);
            out.alphaKeys.push_back({ReadTime(key[0], alphas.At(i).At(std::size_t{0})), key[1].get<float>()});
        }
    }
    SortKeys(out);
}

}  // namespace engine
