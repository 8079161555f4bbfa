#include "services/save_data.h"

#include <array>

namespace {
constexpr std::array<nrbf::MemberInfo, 4> kMembers{{
    {"checksum", nrbf::MemberType::String},
    {"highScore", nrbf::MemberType::Int32},
    {"wallCollisions", nrbf::MemberType::Int32},
    {"gameCount", nrbf::MemberType::Int32},
}};
// The game's own script library; a stream names the library that defines its class.
constexpr nrbf::ClassLayout kLayout{
    "SploofGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", "Saving+SaveData", kMembers};
}  // namespace

const nrbf::ClassLayout& SaveData::Layout() { return kLayout; }

nrbf::ObjectValues SaveData::ToValues() const { return {checksum, highScore, wallCollisions, gameCount}; }

SaveData SaveData::FromValues(const nrbf::ObjectValues& values) {
    return SaveData{std::get<std::optional<std::string>>(values.at(0)), std::get<std::int32_t>(values.at(1)),
                    std::get<std::int32_t>(values.at(2)), std::get<std::int32_t>(values.at(3))};
}
