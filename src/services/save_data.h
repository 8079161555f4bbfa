// The record of the cloud saved game: the player's progress and its checksum. Stored as one
// object of the class "Saving+SaveData" in a .NET binary serialization stream
// (platform/nrbf/nrbf_stream.h); Saving names it Saving::SaveData.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/nrbf/class_layout.h"

struct SaveData {
    /// Lower-case hexadecimal MD5 of the record's stream with an empty checksum; nullopt is
    /// a checksum never set (stored as a null reference).
    std::optional<std::string> checksum;
    std::int32_t highScore = 0;
    std::int32_t wallCollisions = 0;
    std::int32_t gameCount = 0;

    /// The class as the stream describes it: its library, its name and its four members.
    static const nrbf::ClassLayout& Layout();
    /// The member values in the layout's order.
    nrbf::ObjectValues ToValues() const;
    /// The record of values read for Layout().
    static SaveData FromValues(const nrbf::ObjectValues& values);

    friend bool operator==(const SaveData&, const SaveData&) = default;
};
