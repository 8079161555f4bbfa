#include "platform/engine/scenefile/field_traits.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float ReadTangent(const nlohmann::json& j, const FieldReader& r) {
    if (j.is_string() && (j == "inf" || j == "-inf")) {
        return j == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    if (!j.is_number()) r.Expected("a number or \"inf\"", j);
    return j.get<float>();
}
}  // namespace

void FieldTraits<Vector4>::Read(const nlohmann::json& j, Vector4& out, const FieldReader& r) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') r.Expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", j);
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
            const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) r.Expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", j);
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    out = Vector4(0, 0, 0, 1);
    detail::ReadFloats<4>(j, &out.x, 3, r, "an array of 3 or 4 numbers, or a colour \"#rrggbb\"");
}

void FieldTraits<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, const FieldReader& r) {
    if (j.is_string()) {
        auto named = AnimationCurve::Named(j.get<std::string>());
        if (!named) r.Expected("\"linear\", \"easeInOut\", \"overshoot\" or an array of keys", j);
        out = *named;
        return;
    }
    if (!j.is_array() || j.empty()) r.Expected("a curve name or an array of keys", j);
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& key = j[i];
        const FieldReader at = r.At(i);
        if (!key.is_array() || key.size() < 2 || key.size() > 4) at.Expected("a key [time, value, inTangent, outTangent]", key);
        Keyframe k;
        if (!key[0].is_number()) at.At(std::size_t{0}).Expected("a number", key[0]);
        if (!key[1].is_number()) at.At(1).Expected("a number", key[1]);
        k.time = key[0].get<float>();
        k.value = key[1].get<float>();
        if (key.size() > 2) k.inTangent = ReadTangent(key[2], at.At(2));
        k.outTangent = key.size() > 3 ? ReadTangent(key[3], at.At(3)) : k.inTangent;
        keys.push_back(k);
    }
    out = AnimationCurve(std::move(keys));
}

}  // namespace engine
