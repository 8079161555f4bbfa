// The shipped title's menus driven through touches and keys as a player would: Back in the
// middle of a sub-menu's entry.
#include <gtest/gtest.h>

#include <string>

#include "support/title_scene.h"

namespace {

using engine::Vector2;

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 0.5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class TitleMenusTest : public support::TitleSceneTest {
protected:
    bool Active(const std::string& path) {
        const engine::SceneObject* object = scene.Find(path);
        return object && object->activeInHierarchy();
    }
    void ShowMainMenu() {
        Touch({270.0f, 150.0f});
        Seconds(2.0);
    }
    void OpenCampaign() {
        Press("Canvas/Main/Play");
        Until([&] { return Active("Canvas/Campaign"); }, 3.0, "the campaign menu");
    }
};

// Where the Back comes during the campaign menu's entry: in the camera move, when its first
// button (Back) has left its start, when its second (the heading) has.
struct EarlyBack {
    const char* name;
    const char* moved;  // the button that has left its start when Escape comes; none: at once
};

class EarlyBackTest : public TitleMenusTest, public ::testing::WithParamInterface<EarlyBack> {};

TEST_P(EarlyBackTest, SendsTheButtonsBackToTheirStartsAndTheyFlyInOnTheNextVisit) {
    const Vector2 backStart{0.0f, -1300.0f}, headingStart{0.0f, 1300.0f};
    ShowMainMenu();
    OpenCampaign();
    if (const std::string moved = GetParam().moved; !moved.empty()) {
        const Vector2 start = At(moved);
        Until([&] { return At(moved) != start; }, 3.0, "the button's entry flight");
    }
    Key(engine::KeyCode::Escape);
    Until([&] { return Active("Canvas/Main") && !Active("Canvas/Campaign"); }, 3.0, "the main menu");
    ExpectNear(At("Canvas/Campaign/Back"), backStart);
    ExpectNear(At("Canvas/Campaign/Heading"), headingStart);

    // The next visit flies them in from there.
    Seconds(2.0);
    OpenCampaign();
    ExpectNear(At("Canvas/Campaign/Back"), backStart);
    Seconds(2.0);
    ExpectNear(At("Canvas/Campaign/Back"), {0.0f, -700.0f});
    ExpectNear(At("Canvas/Campaign/Heading"), {0.0f, 460.0f});
}

INSTANTIATE_TEST_SUITE_P(Moments, EarlyBackTest,
                         ::testing::Values(EarlyBack{"InTheCameraMove", ""},
                                           EarlyBack{"AfterTheFirstButtonLeft", "Canvas/Campaign/Back"},
                                           EarlyBack{"AfterTheSecondButtonLeft", "Canvas/Campaign/Heading"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleMenusTest, BackOnTheSettingsFoldsTheRadialMenuBeforeTheHandOver) {
    ShowMainMenu();
    Press("Canvas/Main/Settings");
    Until([&] { return Active("Canvas/Settings"); }, 3.0, "the settings menu");
    Seconds(2.0);
    const auto& fan = scene.Find("Canvas/Settings/Radial")->transform().children();
    ASSERT_EQ(fan.size(), 3u);
    for (const engine::Transform* button : fan) EXPECT_TRUE(button->sceneObject().activeSelf());

    Press("Canvas/Settings/Back");
    Seconds(0.9);
    ASSERT_TRUE(Active("Canvas/Settings"));  // the background still slides
    for (const engine::Transform* button : fan) EXPECT_FALSE(button->sceneObject().activeSelf());
    Until([&] { return Active("Canvas/Main"); }, 3.0, "the main menu");

    // The next visit fans them out again.
    Seconds(2.0);
    Press("Canvas/Main/Settings");
    Until([&] { return Active("Canvas/Settings"); }, 3.0, "the settings menu");
    Seconds(2.0);
    for (const engine::Transform* button : fan) {
        EXPECT_TRUE(button->sceneObject().activeSelf());
        EXPECT_EQ(button->localScale(), engine::Vector3(1.0f));
    }
}

}  // namespace
