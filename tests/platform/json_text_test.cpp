// The data files' JSON writer: the layout the files have always had, texts that parse back to
// what was given, and bytes that are not UTF-8 replaced rather than making the file unreadable.
#include "platform/engine/storage/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using engine::JsonText;
using Json = nlohmann::json;

std::string Dumped(const Json& document) { return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n'; }

TEST(JsonTextTest, WritesTheLayoutOfAPrettyPrintedDocumentIntoAReusedBuffer) {
    std::string out = "old content that is dropped";
    {
        JsonText json(out);
        json.BeginObject();
        json.Key("board");
        json.BeginArray();
        json.BeginObject();
        json.Key("name");
        json.String("Player");
        json.Key("score");
        json.Integer(4'000'000'000LL);
        json.EndObject();
        json.EndArray();
        json.Key("empty array");
        json.BeginArray();
        json.EndArray();
        json.Key("empty object");
        json.BeginObject();
        json.EndObject();
        json.Key("flag");
        json.Bool(false);
        json.Key("percent");
        json.Number(100.0);
        json.Key("third");
        json.Number(100.0 / 3.0);
        json.EndObject();
        json.Finish();
    }
    const Json expected = {{"board", {{{"name", "Player"}, {"score", 4'000'000'000LL}}}},
                           {"empty array", Json::array()},
                           {"empty object", Json::object()},
                           {"flag", false},
                           {"percent", 100.0},
                           {"third", 100.0 / 3.0}};
    EXPECT_EQ(out, Dumped(expected));

    const std::size_t capacity = out.capacity();
    JsonText again(out);
    again.BeginObject();
    again.EndObject();
    again.Finish();
    EXPECT_EQ(out, "{}\n");
    EXPECT_EQ(out.capacity(), capacity) << "the buffer's storage is kept";
}

TEST(JsonTextTest, TextsAreEscapedAndBytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    struct Case {
        const char* name;
        std::string given;
        std::string parsed;  // what the written text reads back as
    };
    const Case cases[] = {
        {"quotes, backslash and controls", "a\"b\\c\n\t\x01\x1f", "a\"b\\c\n\t\x01\x1f"},
        {"valid UTF-8 of every length", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"lone continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"byte that is never UTF-8", "a\xFFz", "a\xEF\xBF\xBDz"},
        {"truncated at the end", "a\xE2\x82", "a\xEF\xBF\xBD"},
        {"lead byte before ASCII", "\xC3(", "\xEF\xBF\xBD("},
        {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD"},
        {"UTF-16 surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        JsonText json(out);
        json.BeginObject();
        json.Key(c.given);
        json.String(c.given);
        json.EndObject();
        json.Finish();
        const Json parsed = Json::parse(out);  // throws when the text is not valid JSON and UTF-8
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed.begin().key(), c.parsed);
        EXPECT_EQ(parsed.begin().value(), c.parsed);
    }
}

}  // namespace
