#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/saving.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One named field of a stream, as decoded by hand from the format's record layouts.
struct Field {
    std::string name;
    Bytes bytes;
};
using Table = std::vector<Field>;

Bytes Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}
// A length-prefixed string shorter than 128 bytes: one length byte, then the bytes.
Bytes ShortString(std::string_view s) {
    Bytes b(s.begin(), s.end());
    b.insert(b.begin(), static_cast<std::uint8_t>(s.size()));
    return b;
}
Bytes Join(const Table& table) {
    Bytes all;
    for (const Field& f : table) all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    return all;
}
Table With(Table table, std::string_view name, Bytes bytes) {
    for (Field& f : table)
        if (f.name == name) f.bytes = std::move(bytes);
    return table;
}

constexpr std::string_view kLibrary = "SploofGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// SaveData{checksum, 1234, 56, 7}; the checksum's field is a string record or the null object.
Table RecordTable(Bytes checksumRecord) {
    return {
        {"header.RecordTypeEnum (SerializedStreamHeader)", {0x00}},
        {"header.RootId", Int32(1)},
        {"header.HeaderId", Int32(-1)},
        {"header.MajorVersion", Int32(1)},
        {"header.MinorVersion", Int32(0)},
        {"library.RecordTypeEnum (BinaryLibrary)", {0x0C}},
        {"library.LibraryId", Int32(2)},
        {"library.LibraryName", ShortString(kLibrary)},
        {"class.RecordTypeEnum (ClassWithMembersAndTypes)", {0x05}},
        {"class.ObjectId", Int32(1)},
        {"class.Name", ShortString("Saving+SaveData")},
        {"class.MemberCount", Int32(4)},
        {"class.MemberNames[0]", ShortString("checksum")},
        {"class.MemberNames[1]", ShortString("highScore")},
        {"class.MemberNames[2]", ShortString("wallCollisions")},
        {"class.MemberNames[3]", ShortString("gameCount")},
        {"class.BinaryTypeEnums (String, Primitive x3)", {0x01, 0x00, 0x00, 0x00}},
        {"class.AdditionalInfos (Int32 x3)", {0x08, 0x08, 0x08}},
        {"class.LibraryId", Int32(2)},
        {"value.checksum", std::move(checksumRecord)},
        {"value.highScore", Int32(1234)},
        {"value.wallCollisions", Int32(56)},
        {"value.gameCount", Int32(7)},
        {"MessageEnd", {0x0B}},
    };
}
Bytes StringRecord(std::string_view s, std::int32_t id = 3) {
    return Join({{"RecordTypeEnum (BinaryObjectString)", {0x06}}, {"ObjectId", Int32(id)}, {"Value", ShortString(s)}});
}
const Bytes kNullObject{0x0A};
constexpr std::string_view kChecksum = "0123456789abcdef0123456789abcdef";

// Compares field by field so that a difference names the field.
void ExpectStreamIs(const Bytes& actual, const Table& table) {
    std::size_t at = 0;
    for (const Field& f : table) {
        ASSERT_LE(at + f.bytes.size(), actual.size()) << "stream ends inside " << f.name;
        EXPECT_EQ(Bytes(actual.begin() + at, actual.begin() + at + f.bytes.size()), f.bytes) << f.name;
        at += f.bytes.size();
    }
    EXPECT_EQ(at, actual.size()) << "bytes after the message end";
}

TEST(SaveDataStream, WritesTheRecordByteForByte) {
    ExpectStreamIs(Saving::ObjectToByteArray({std::string(kChecksum), 1234, 56, 7}),
                   RecordTable(StringRecord(kChecksum)));
    ExpectStreamIs(Saving::ObjectToByteArray({std::nullopt, 1234, 56, 7}), RecordTable(kNullObject));
    ExpectStreamIs(Saving::ObjectToByteArray({"", 1234, 56, 7}), RecordTable(StringRecord("")));
}

TEST(SaveDataStream, LongStringsAndExtremeValuesRoundTrip) {
    for (const SaveData& save : {SaveData{std::string(300, 'x'), INT32_MIN, -1, INT32_MAX},
                                 SaveData{std::string(20000, 'y'), 0, 0, 0}, SaveData{"h\xC3\xA9", 1, 2, 3},
                                 SaveData{std::nullopt, 5, 6, 7}}) {
        const Bytes bytes = Saving::ObjectToByteArray(save);
        EXPECT_EQ(Saving::ByteArrayToObject(bytes), save) << bytes.size();
    }
    // A 300-byte string's length prefix is two 7-bit groups, lowest first: 0xAC 0x02.
    const Table table = RecordTable(Join({{"RecordTypeEnum (BinaryObjectString)", {0x06}},
                                          {"ObjectId", Int32(3)},
                                          {"Value", Join({{"length", {0xAC, 0x02}}, {"text", Bytes(300, 'x')}})}}));
    ExpectStreamIs(Saving::ObjectToByteArray({std::string(300, 'x'), 1234, 56, 7}), table);
}

TEST(SaveDataStream, ReadsBackWhatItWrites) {
    EXPECT_EQ(Saving::ByteArrayToObject(Join(RecordTable(StringRecord(kChecksum)))),
              (SaveData{std::string(kChecksum), 1234, 56, 7}));
    EXPECT_EQ(Saving::ByteArrayToObject(Join(RecordTable(kNullObject))), (SaveData{std::nullopt, 1234, 56, 7}));
}

TEST(SaveDataStream, StrictReaderRefusesEveryOtherStream) {
    const Table good = RecordTable(StringRecord(kChecksum));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes trailing = Join(good);
    trailing.push_back(0x0B);
    const std::vector<Case> cases{
        {"empty", {}},
        {"three junk bytes", {0x4A, 0x55, 0x4B}},
        {"a byte after the message end", trailing},
        {"another record type first", Join(With(good, "header.RecordTypeEnum (SerializedStreamHeader)", {0x0C}))},
        {"another root id", Join(With(good, "header.RootId", Int32(7)))},
        {"another major version", Join(With(good, "header.MajorVersion", Int32(2)))},
        {"another library id", Join(With(good, "library.LibraryId", Int32(5)))},
        {"another library", Join(With(good, "library.LibraryName", ShortString("Other, Version=0.0.0.0")))},
        {"a class record without types", Join(With(good, "class.RecordTypeEnum (ClassWithMembersAndTypes)", {0x03}))},
        {"another object id", Join(With(good, "class.ObjectId", Int32(2)))},
        {"another class", Join(With(good, "class.Name", ShortString("Saving+OtherData")))},
        {"an absurd member count", Join(With(good, "class.MemberCount", Int32(0x7FFFFFFF)))},
        {"a negative member count", Join(With(good, "class.MemberCount", Int32(-4)))},
        {"another member name", Join(With(good, "class.MemberNames[2]", ShortString("wallHits")))},
        {"a string typed as a primitive", Join(With(good, "class.BinaryTypeEnums (String, Primitive x3)", {0, 0, 0, 0}))},
        {"an Int64 member", Join(With(good, "class.AdditionalInfos (Int32 x3)", {0x08, 0x09, 0x08}))},
        {"a class in an unknown library", Join(With(good, "class.LibraryId", Int32(9)))},
        {"another string id", Join(With(good, "value.checksum", StringRecord(kChecksum, 1)))},
        {"a member reference for the string", Join(With(good, "value.checksum", {0x09, 0x03, 0x00, 0x00, 0x00}))},
        {"a string length past the end", Join(With(good, "value.checksum", {0x06, 3, 0, 0, 0, 0x7F, 'a'}))},
        {"an absurd string length", Join(With(good, "value.checksum", {0x06, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}))},
        {"a length prefix of six bytes", Join(With(good, "value.checksum", {0x06, 3, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}))},
        {"a long spelling of a short length", Join(With(good, "value.checksum", {0x06, 3, 0, 0, 0, 0x81, 0x00, 'a'}))},
        {"a checksum that is not UTF-8", Join(With(good, "value.checksum", {0x06, 3, 0, 0, 0, 2, 0xC3, 0x28}))},
        {"another message end", Join(With(good, "MessageEnd", {0x00}))},
    };
    for (const Case& c : cases) EXPECT_EQ(Saving::ByteArrayToObject(c.bytes), std::nullopt) << c.what;

    const Bytes whole = Join(good);
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_EQ(Saving::ByteArrayToObject(std::span(whole).first(size)), std::nullopt) << "cut at " << size;
}

TEST(SaveDataStream, ChecksumIsTheMd5OfTheStreamWithAnEmptyChecksum) {
    // MD5 of the hand-decoded table above with an empty checksum string, computed apart.
    constexpr std::string_view kExpected = "a2e3fbfe0fef466fd906a5758d5015a3";
    Saving saving;
    SaveData save{std::string(kExpected), 1234, 56, 7};
    EXPECT_TRUE(saving.ValidateSave(&save));
    EXPECT_EQ(save.checksum, "");

    SaveData upper{"A2E3FBFE0FEF466FD906A5758D5015A3", 1234, 56, 7};
    EXPECT_FALSE(saving.ValidateSave(&upper));
    SaveData unset{std::nullopt, 1234, 56, 7};
    EXPECT_FALSE(saving.ValidateSave(&unset));
    EXPECT_FALSE(saving.ValidateSave(nullptr));
}

}  // namespace
