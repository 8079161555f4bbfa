// One object of a flat class as a .NET binary serialization stream ([MS-NRBF]), written byte
// for byte as the standard .NET binary formatter writes it, and a strict reader that accepts
// only such a stream of a given class layout.
//
// The stream, records in order (integers are little-endian; LPS is a length-prefixed string:
// its UTF-8 byte count in 7-bit groups, lowest first, the high bit set on all but the last of
// 1 to 5 bytes, count at most 2^31 - 1, then the UTF-8 bytes):
//
//   SerializationHeaderRecord   u8 RecordTypeEnum 0x00, i32 RootId 1, i32 HeaderId -1,
//                               i32 MajorVersion 1, i32 MinorVersion 0
//   BinaryLibrary               u8 RecordTypeEnum 0x0C, i32 LibraryId 2, LPS LibraryName
//   ClassWithMembersAndTypes    u8 RecordTypeEnum 0x05,
//                               ClassInfo: i32 ObjectId 1, LPS Name, i32 MemberCount,
//                                          LPS MemberNames[MemberCount]
//                               MemberTypeInfo: u8 BinaryTypeEnums[MemberCount] (String 1,
//                                          Primitive 0), then one u8 PrimitiveTypeEnum per
//                                          primitive member in member order (Int32 8)
//                               i32 LibraryId 2
//   member values, in order:    a set string: BinaryObjectString u8 0x06, i32 ObjectId, LPS Value
//                               a null string: ObjectNull u8 0x0A
//                               an Int32: its 4 bytes, untyped
//   MessageEnd                  u8 0x0B
//
// Ids as the formatter hands them out: the object 1, its library 2, then the set strings 3,
// 4, ... in member order; a null takes no id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/nrbf/class_layout.h"

namespace nrbf {

/// The stream of one object of `layout` with `values` (one per member, of the member's type).
/// Throws std::invalid_argument when the values do not match the layout.
std::vector<std::uint8_t> WriteObject(const ClassLayout& layout, const ObjectValues& values);

/// The values of the one object in `bytes` when the stream is exactly what WriteObject writes
/// for `layout` (same library, class, member names and types, ids, valid UTF-8 strings,
/// nothing after the message end); nullopt for anything else.
std::optional<ObjectValues> ReadObject(const ClassLayout& layout, std::span<const std::uint8_t> bytes);

}  // namespace nrbf
