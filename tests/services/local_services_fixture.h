// A scene with the input and UI systems and the local service clients installed in the
// mobile-services runtime, their data in a fresh folder of their own; frames of 1/60 s.
// Restart() makes new clients on the same folder, as a new launch of the program would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ads/local_ads_client.h"
#include "platform/ads/unavailable_ads_client.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_input_system.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/localclient/services_frame_system.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/gameservices/unavailable_game_services_client.h"
#include "support/read_text.h"

namespace services_test {

namespace fs = std::filesystem;

inline constexpr double kFrame = 1.0 / 60.0;

using support::ReadText;

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// A fresh folder under the temporary folder, removed with the object.
class DataFolder {
public:
    explicit DataFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("sploof-services-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~DataFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path services() const { return path_ / "services"; }

private:
    fs::path path_;
};

class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::StartCapture();
        Restart();
    }
    void TearDown() override {
        scene_.reset();
        mobileservices::MobileServicesRuntime::InstallClients(
            std::make_shared<gameservices::UnavailableGameServicesClient>(), std::make_shared<ads::UnavailableAdsClient>());
        engine::Debug::StopCapture();
    }

    /// A new launch: a new scene and new clients reading the same folder, once the old ones
    /// have gone (and so written what they held).
    void Restart() {
        scene_.reset();
        mobileservices::MobileServicesRuntime::InstallClients(
            std::make_shared<gameservices::UnavailableGameServicesClient>(), std::make_shared<ads::UnavailableAdsClient>());
        games_.reset();
        ads_.reset();
        scene_ = std::make_unique<engine::Scene>();
        input_ = &engine::InputSystem::Of(*scene_);
        scene_->AddSystem<engine::UiInputSystem>();
        games_ = std::make_shared<gameservices::LocalGameServicesClient>(folder_.path(), [] { return std::string("2026-12-23"); });
        ads_ = std::make_shared<ads::LocalAdsClient>(folder_.path());
        mobileservices::MobileServicesRuntime::InstallClients(games_, ads_);
        scene_->AddSystem<localclient::ServicesFrameSystem>(std::vector<std::shared_ptr<localclient::FrameDriven>>{games_, ads_});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene_->Frame(kFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    void SignIn() {
        games_->Initialize();
        Seconds(games_->settings().signInDelaySeconds + 0.05);
        ASSERT_TRUE(games_->IsInitialized());
    }
    /// A tap in the middle of the element at `path`, then a frame for the release.
    void Tap(const std::string& path) {
        engine::SceneObject* object = scene_->Find(path);
        ASSERT_NE(object, nullptr) << path;
        auto* rect = object->GetComponent<engine::RectTransform>();
        const engine::Vector2 view(static_cast<float>(input_->screenWidth()), static_cast<float>(input_->screenHeight()));
        const engine::Vector2 centre = rect->CanvasRect().center() * rect->canvas()->PixelsPerUnit(view.x);
        input_->PointerDown(0, centre);
        Frames(1);
        input_->PointerUp(0, centre);
        Frames(1);
    }
    bool Logged(const std::string& line) const { return engine::Debug::Contains(line); }

    DataFolder folder_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::unique_ptr<engine::Scene> scene_;
    engine::InputSystem* input_ = nullptr;
    std::shared_ptr<gameservices::LocalGameServicesClient> games_;
    std::shared_ptr<ads::LocalAdsClient> ads_;
};

}  // namespace services_test
