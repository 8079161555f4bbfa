// The program quitting right after the service clients changed their files, at the end of its
// frames and when the game asks to quit: the files hold the change as soon as the program has
// returned, with the clients still installed (nothing has been destroyed yet).
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/program.h"
#include "platform/engine/core/application.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "services/local_services_fixture.h"

namespace {

using mobileservices::MobileServicesRuntime;
using Json = nlohmann::json;

constexpr std::int64_t kScore = 987654;

void ChangeEverythingThenQuit(bool askToQuit) {
    services_test::DataFolder folder(askToQuit ? "quit-asked" : "quit-frames");
    app::Options options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.seed = 1;
    options.dataDir = folder.path().string();
    options.scene = std::string(SPLOOF_TEST_DIR) + "/../assets/scenes/game.json";
    options.frames = askToQuit ? 400 : 150;
    int frame = 0;
    app::ProgramHooks hooks;
    hooks.frameEnd = [&] {
        if (++frame != 150) return;  // signed in by now (a second's delay)
        ASSERT_TRUE(MobileServicesRuntime::GameServices().IsInitialized());
        MobileServicesRuntime::GameServices().ReportScore(kScore, "High Score");
        MobileServicesRuntime::GameServices().UnlockAchievement("Welcome!");
        MobileServicesRuntime::Ads().GrantDataPrivacyConsent();
        if (askToQuit) engine::Application::Quit();
    };
    ASSERT_EQ(app::RunProgram(options, hooks), 0);
    EXPECT_EQ(frame, 150);

    const Json boards = Json::parse(services_test::ReadText(folder.services() / "leaderboards.json"));
    EXPECT_EQ(boards["CgkIq5v7sPwREAIQAA"][0]["score"], kScore);
    const Json achievements = Json::parse(services_test::ReadText(folder.services() / "achievements.json"));
    EXPECT_EQ(achievements["CgkIq5v7sPwREAIQBw"]["state"], "unlocked");
    EXPECT_EQ(Json::parse(services_test::ReadText(folder.services() / "ads.json"))["consent"], "granted");
}

TEST(ProgramQuitTest, TheLastFrameWaitsForTheServicesWrites) { ChangeEverythingThenQuit(false); }

TEST(ProgramQuitTest, AQuitAskedForByTheGameWaitsForTheServicesWrites) { ChangeEverythingThenQuit(true); }

}  // namespace
