// The shipped title's menus driven through touches and keys as a player would: how soon each
// screen answers, the level buttons' best scores, Back in the middle of a sub-menu's entry, and
// the settings folding their radial menu on the way out.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ui/text_label.h"
#include "support/record_digest.h"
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

class TitleTimingTest : public TitleMenusTest {
protected:
    /// Seconds of game time until `done` holds (a huge figure when it does not within `limit`).
    template <typename Done>
    double SecondsUntil(Done done, double limit = 5.0) {
        int frames = 0;
        while (!done() && frames < static_cast<int>(limit * 60)) {
            Frames(1);
            ++frames;
        }
        return done() ? frames * support::kFrameTime : 1e9;
    }
    /// The element's centre is on the screen and a touch there lands on it.
    bool OnScreen(const std::string& path) {
        const engine::SceneObject* object = scene.Find(path);
        if (!object || !object->activeInHierarchy()) return false;
        const auto* rect = object->GetComponent<engine::RectTransform>();
        const engine::Vector2 centre = rect->CanvasRect().center() * rect->canvas()->PixelsPerUnit(support::kTitleView.x);
        return centre.x > 0 && centre.y > 0 && centre.x < support::kTitleView.x && centre.y < support::kTitleView.y &&
               rect->ContainsScreenPoint(centre, support::kTitleView);
    }
};

TEST_F(TitleTimingTest, EachScreenAnswersAtOnce) {
    // The first frame's tap is taken, and Play shows half a second later.
    Touch({270.0f, 150.0f});
    EXPECT_FALSE(Active("Canvas/Main/Tap"));
    EXPECT_LT(SecondsUntil([&] { return OnScreen("Canvas/Main/Play"); }), 0.5);
    Seconds(1.0);

    // Play: the level buttons show just after the one-second hand-over, Back soon after.
    Press("Canvas/Main/Play");
    double classic = SecondsUntil([&] { return OnScreen("Canvas/Campaign/Levels/Classic"); });
    EXPECT_LT(classic, 1.25);
    EXPECT_LT(classic + SecondsUntil([&] { return OnScreen("Canvas/Campaign/Back"); }), 1.5);

    // A level button answers as soon as it shows, while it still flies.
    Key(engine::KeyCode::Escape);
    Until([&] { return Active("Canvas/Main"); }, 3.0, "the main menu");
    Until([&] { return OnScreen("Canvas/Main/Play"); }, 3.0, "Play");
    Press("Canvas/Main/Play");
    Until([&] { return OnScreen("Canvas/Campaign/Levels/Classic"); }, 3.0, "Classic");
    Press("Canvas/Campaign/Levels/Classic");
    EXPECT_TRUE(Logged("Scene loaded: game.json"));
}

class LevelBestTest : public TitleMenusTest {
protected:
    void Prepare() override {
        support::StoreRecord(12, 3, 4);  // Classic
        engine::PlayerPrefs::SetInt("SploofCalm.highScore", 40);  // edited by hand: fails its check
        engine::PlayerPrefs::SetInt("SploofCalm.gameCount", 1);
        engine::PlayerPrefs::SetString("SploofCalm.GameString", support::RecordDigest(4, 1, 0));
    }
    std::string Best(const std::string& level) {
        return scene.Find("Canvas/Campaign/Levels/" + level + "/Best")->GetComponent<engine::TextLabel>()->text();
    }
};

TEST_F(LevelBestTest, EachLevelButtonShowsItsCoursesBestScore) {
    ShowMainMenu();
    OpenCampaign();
    EXPECT_EQ(Best("Classic"), "Best: 12");
    EXPECT_EQ(Best("Calm"), "Best: 0");
    EXPECT_EQ(Best("Rush"), "Not played yet");
}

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
    ASSERT_EQ(fan.size(), 4u);  // sound, reduced motion, credits, ghost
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
