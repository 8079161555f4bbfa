// Every kind of scene-file error stops the load with one message naming the file, the JSON
// pointer and what was expected, and leaves nothing of the file in the scene.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {

class TestPointer : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestPointer>& fields) { fields.Field("target", &TestPointer::target); }

private:
    engine::Ref<engine::SceneObject> target;
};

ENGINE_REGISTER_COMPONENT(TestPointer, "TestPointer")

class TestFollower : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestFollower>& fields) { fields.Field("target", &TestFollower::target).Required(); }

private:
    engine::Ref<engine::SceneObject> target;
};

ENGINE_REGISTER_COMPONENT(TestFollower, "TestFollower")

struct BrokenFile {
    const char* name;
    const char* text;
    const char* message;
};

class SceneErrorTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(SceneErrorTest, StopsWithOneMessageAndBuildsNothing) {
    engine::Scene scene;
    engine::Debug::StartCapture();
    std::string message;
    try {
        engine::SceneLoader::LoadText(scene, GetParam().text, "broken.json", ".");
    } catch (const engine::SceneError& error) {
        message = error.what();
    }
    engine::Debug::StopCapture();
    EXPECT_EQ(message, GetParam().message);
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_TRUE(engine::Debug::Captured().empty()) << "a hook ran: " << engine::Debug::Captured().front();
}

// A sound object ahead of the fault: its logger would write its Awake if any of the file survived.
#define SOUND_OBJECT R"({"name": "Fine", "components": [{"type": "HookLogger", "label": "Fine"}]})"

INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneErrorTest,
    ::testing::Values(
        BrokenFile{"MalformedJson", "{\"objects\": [" SOUND_OBJECT ",\n  {\"name\": }]}",
                   "broken.json: /: malformed JSON at line 2, column 12"},
        BrokenFile{"NotAnObject", "[]", "broken.json: /: expected a scene object, found an array"},
        BrokenFile{"MissingObjects", R"({"templates": {}})", "broken.json: /: missing required section \"objects\""},
        BrokenFile{"UnknownSection", R"({"objects": [], "levels": []})",
                   "broken.json: /levels: unknown key \"levels\" of a scene"},
        BrokenFile{"UnknownComponentType", R"({"objects": [)" SOUND_OBJECT R"(, {"name": "B", "components": [{"type": "Nope"}]}]})",
                   "broken.json: /objects/1/components/0/type: unknown component type \"Nope\""},
        BrokenFile{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "colour": 1}]}]})",
                   "broken.json: /objects/0/components/0/colour: unknown field \"colour\" of HookLogger"},
        BrokenFile{"UnknownObjectKey", R"({"objects": [)" SOUND_OBJECT R"(, {"name": "B", "layer": 3}]})",
                   "broken.json: /objects/1/layer: unknown key \"layer\" of an object"},
        BrokenFile{"WrongValueType", R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "lastFrame": "3"}]}]})",
                   "broken.json: /objects/0/components/0/lastFrame: expected an integer, found a text"},
        BrokenFile{"IntegerAbove32Bits", R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "lastFrame": 2147483648}]}]})",
                   "broken.json: /objects/0/components/0/lastFrame: expected a 32-bit integer, found an integer"},
        BrokenFile{"IntegerBelow32Bits", R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "lastFrame": -2147483649}]}]})",
                   "broken.json: /objects/0/components/0/lastFrame: expected a 32-bit integer, found an integer"},
        BrokenFile{"IntegerAboveSigned64Bits",
                   R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "lastFrame": 18446744073709551615}]}]})",
                   "broken.json: /objects/0/components/0/lastFrame: expected a 32-bit integer, found an integer"},
        BrokenFile{"WrongVectorElement", R"({"objects": [)" SOUND_OBJECT R"(, {"name": "B", "position": [1, "up"]}]})",
                   "broken.json: /objects/1/position/1: expected a number, found a text"},
        BrokenFile{"MissingName", R"({"objects": [)" SOUND_OBJECT R"(, {"children": []}]})",
                   "broken.json: /objects/1: missing required key \"name\" of an object"},
        BrokenFile{"ReferenceToNothing", R"({"objects": [)" SOUND_OBJECT R"(, {"name": "B", "components": [{"type": "TestPointer", "target": "Fine/Nowhere"}]}]})",
                   "broken.json: /objects/1/components/0/target: reference to nothing: no object at \"Fine/Nowhere\""},
        BrokenFile{"TemplatePathOutsideTemplate", R"({"objects": [{"name": "A", "components": [{"type": "TestPointer", "target": "~/B"}]}]})",
                   "broken.json: /objects/0/components/0/target: reference to nothing: \"~\" paths are only for templates"},
        BrokenFile{"ReferenceToNothingInTemplate",
                   R"({"objects": [)" SOUND_OBJECT R"(], "templates": {"P": {"name": "P", "components": [{"type": "TestPointer", "target": "~/Missing"}]}}})",
                   "broken.json: /templates/P/components/0/target: reference to nothing: no object at \"~/Missing\""},
        BrokenFile{"MissingRequiredField", R"({"objects": [)" SOUND_OBJECT R"(, {"name": "B", "components": [{"type": "TestFollower"}]}]})",
                   "broken.json: /objects/1/components/0: missing required field \"target\" of TestFollower"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoaderTest, NamesAndTextsLongerThanAKilobyteStopTheLoadWithOneLine) {
    const std::string fits(1024, 'n'), tooLong(1025, 'n');
    struct Case {
        std::string text;
        std::string message;  // empty: it loads
    };
    const Case cases[] = {
        {R"({"objects": [{"name": ")" + fits + R"("}], "templates": {")" + fits + R"(": {"name": "T"}}})", ""},
        {R"({"objects": [{"name": ")" + tooLong + R"("}]})",
         "broken.json: /objects/0/name: a text of 1025 bytes (names and texts in a scene file hold at most 1024 bytes)"},
        {R"({"objects": [], "templates": {")" + tooLong + R"(": {"name": "T"}}})",
         "broken.json: /templates: a key of 1025 bytes (names and texts in a scene file hold at most 1024 bytes)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "label": ")" + std::string(20 << 20, 'x') +
             R"("}]}]})",
         "broken.json: /objects/0/components/0/label: a text of 20971520 bytes (names and texts in a scene file hold at "
         "most 1024 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        engine::Scene scene;
        std::string message;
        try {
            engine::SceneLoader::LoadText(scene, c.text, "broken.json", ".");
        } catch (const engine::SceneError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message);
    }
}

TEST(SceneLoaderTest, IntegersAtThe32BitLimitsLoad) {
    for (const char* value : {"2147483647", "-2147483648"}) {
        engine::Scene scene;
        EXPECT_NO_THROW(engine::SceneLoader::LoadText(
            scene, std::string(R"({"objects": [{"name": "A", "components": [{"type": "HookLogger", "lastFrame": )") + value + "}]}]}",
            "limits.json", "."))
            << value;
    }
}

TEST(SceneLoaderTest, MissingFileIsNamedInTheMessage) {
    engine::Scene scene;
    try {
        engine::SceneLoader::Load(scene, "no/such/scene.json");
        FAIL() << "loaded a missing file";
    } catch (const engine::SceneError& error) {
        EXPECT_STREQ(error.what(), "no/such/scene.json: /: cannot read the scene file");
    }
}

}  // namespace
