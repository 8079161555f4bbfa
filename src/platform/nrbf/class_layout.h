// One flat class as the .NET binary format ([MS-NRBF]) stores it: the library that defines
// it, its name, and its members in order, each a string or a 32-bit integer; and the values of
// one object of it. The writer and the strict reader (nrbf_stream.h) take such a layout.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

/// A member's remoting type: a string (BinaryTypeEnumeration String) or a primitive Int32.
enum class MemberType { String, Int32 };

struct MemberInfo {
    std::string_view name;
    MemberType type;
};

struct ClassLayout {
    /// The full display name of the library, e.g. "Name, Version=0.0.0.0, Culture=neutral,
    /// PublicKeyToken=null".
    std::string_view libraryName;
    /// The class name as the format spells it: namespace-qualified, nested classes after '+'.
    std::string_view className;
    std::span<const MemberInfo> members;
};

/// A string member's value (nullopt is a null reference) or an Int32 member's value.
using MemberValue = std::variant<std::optional<std::string>, std::int32_t>;

/// The values of one object, in the layout's member order.
using ObjectValues = std::vector<MemberValue>;

}  // namespace nrbf
