// The program refuses a title scene that leaves out a reference its menus cannot do without,
// with the loader's one-line message and exit status 1, instead of stopping at the first tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/read_text.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(SPLOOF_TEST_DIR) / ".." / "assets";

struct Omission {
    const char* name;
    const char* object;     // path of names in title.json
    const char* component;  // its type
    const char* field;      // left out
    const char* message;    // after the component's JSON pointer
};

/// The component `type` on the object at `path`, with its JSON pointer.
json& ComponentAt(json& scene, const std::string& path, const std::string& type, std::string& pointer) {
    json* list = &scene["objects"];
    pointer = "/objects";
    json* found = nullptr;
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]["name"] == name) {
                found = &(*list)[i];
                pointer += "/" + std::to_string(i);
            }
        }
        from = to + 1;
        if (from <= path.size()) {
            list = &(*found)["children"];
            pointer += "/children";
        }
    }
    json& components = (*found)["components"];
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i]["type"] == type) {
            pointer += "/components/" + std::to_string(i);
            return components[i];
        }
    }
    throw std::runtime_error("no " + type + " on " + path);
}

class MenuRequiredTest : public ::testing::TestWithParam<Omission> {
protected:
    /// A copy of the shipped assets whose title scene has `edit` applied; returns its path.
    fs::path WriteTitle(const std::function<void(json&)>& edit) {
        for (const char* folder : {"images", "sounds"}) fs::create_directory_symlink(fs::absolute(kAssets / folder), work.path() / folder);
        fs::create_directories(work.path() / "scenes");
        for (const char* course : {"game.json", "calm.json", "rush.json"}) {
            fs::create_symlink(fs::absolute(kAssets / "scenes" / course), work.path() / "scenes" / course);
        }
        json scene = json::parse(support::ReadText((kAssets / "scenes" / "title.json").string()));
        edit(scene);
        const fs::path file = work.path() / "scenes" / "title.json";
        std::ofstream(file) << scene.dump(1);
        return file;
    }
    support::ProgramRun Run(const fs::path& scene) {
        return support::RunProgram({"--headless", "--frames", "5", "--data-dir", (work.path() / "data").string(),
                                    "--scene", scene.string()});
    }
    support::TempFolder work{"menu-required"};
};

TEST_P(MenuRequiredTest, ATitleSceneWithoutTheReferenceIsRefusedWithTheLoadMessage) {
    const Omission& omission = GetParam();
    std::string pointer;
    const fs::path file = WriteTitle([&](json& scene) {
        ComponentAt(scene, omission.object, omission.component, pointer).erase(omission.field);
    });
    const support::ProgramRun run = Run(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sploof: " + file.string() + ": " + pointer + ": " + omission.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    References, MenuRequiredTest,
    ::testing::Values(
        Omission{"Camera", "Canvas/Main", "MainMenu", "_camera", "missing required field \"_camera\" of MainMenu"},
        Omission{"CameraAnchor", "Canvas/Campaign", "CampaignMenu", "cameraAnchor",
                 "missing required field \"cameraAnchor\" of CampaignMenu"},
        Omission{"Background", "Canvas/Settings", "SettingsMenu", "backgroundAnimatableObject",
                 "missing required field \"backgroundAnimatableObject\" of SettingsMenu"},
        Omission{"BackgroundStart", "Canvas/Main", "MainMenu", "backgroundAnimatableObjectStartPosition",
                 "missing required field \"backgroundAnimatableObjectStartPosition\" of MainMenu"},
        Omission{"BackgroundEnd", "Canvas/Campaign", "CampaignMenu", "backgroundAnimatableObjectEndPosition",
                 "missing required field \"backgroundAnimatableObjectEndPosition\" of CampaignMenu"},
        Omission{"CampaignMenu", "Canvas/Main", "MainMenu", "CampaignMenu",
                 "missing field \"CampaignMenu\" of MainMenu, required with \"campaignButton\""},
        Omission{"SettingsMenu", "Canvas/Main", "MainMenu", "SettingsMenu",
                 "missing field \"SettingsMenu\" of MainMenu, required with \"SettingsButton\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuRequiredTest, AButtonThatIsNotSetNeedsNoNextMenu) {
    const fs::path file = WriteTitle([](json& scene) {
        std::string pointer;
        json& menu = ComponentAt(scene, "Canvas/Main", "MainMenu", pointer);
        menu.erase("SettingsButton");
        menu.erase("SettingsMenu");
    });
    const support::ProgramRun run = Run(file);
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
