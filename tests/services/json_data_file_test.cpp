// A local service client's file as a player's machine may break it: what is not a usable
// file is set aside without a hang or a fault, what could be read replaces it in the same
// step, a set-aside that cannot be made leaves the original alone, and held writes wait.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/engine/core/debug_log.h"
#include "platform/localclient/json_data_file.h"
#include "services/local_services_fixture.h"
#include "support/failing_writes.h"

namespace {

using localclient::JsonDataFile;
using services_test::fs::path;
using services_test::ReadText;
using services_test::WriteText;
namespace fs = services_test::fs;
using Json = nlohmann::json;

class JsonDataFileTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::StartCapture(); }
    void TearDown() override {
        JsonDataFile::DropHeldWrites();
        engine::Debug::StopCapture();
    }

    path File() const { return folder_.services() / "board.json"; }
    path Damaged() const { return folder_.services() / "board.json.damaged"; }

    std::size_t Reports(const std::string& part) const {
        std::size_t count = 0;
        for (const std::string& line : engine::Debug::Captured()) count += line.find(part) != std::string::npos;
        return count;
    }

    services_test::DataFolder folder_{"json-data-file"};
};

TEST_F(JsonDataFileTest, WhatIsNotAUsableFileIsSetAsideAtOnceAndAGoodOneWrittenAfter) {
    struct Case {
        const char* name;
        void (*make)(const path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const path& file) { fs::create_directories(file / "inside"); }, "it is a folder"},
        {"FIFO", [](const path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a FIFO"},
        {"endless device", [](const path& file) { fs::create_symlink("/dev/zero", file); }, "it is a device"},
        {"read error", [](const path& file) { fs::create_symlink("/proc/self/mem", file); }, "it cannot be read"},
        {"not JSON", [](const path& file) { WriteText(file, "{\"a\": "); }, "parse error"},
        {"number beyond a double", [](const path& file) { WriteText(file, "{\"a\": 1e309}"); }, "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_.services());
        fs::create_directories(folder_.services());
        c.make(File());
        engine::Debug::StartCapture();
        JsonDataFile file(File());
        EXPECT_TRUE(file.LoadObject().is_null());
        EXPECT_EQ(Reports("board.json is damaged ("), 1u);
        EXPECT_EQ(Reports(c.reason), 1u);
        EXPECT_TRUE(fs::exists(fs::symlink_status(Damaged()))) << "the original is kept";
        EXPECT_TRUE(file.Save({{"a", 1}}));
        EXPECT_EQ(Json::parse(ReadText(File())), Json({{"a", 1}}));
    }
}

TEST_F(JsonDataFileTest, TheUsableEntriesReplaceTheOriginalInTheSameStep) {
    const std::string original = R"({"good": 1, "bad": [)" "\"x\"" "]}";
    WriteText(File(), original);
    JsonDataFile file(File());
    ASSERT_TRUE(file.LoadObject().is_object());
    file.SetAside("unreadable entries: bad", Json{{"good", 1}});
    EXPECT_EQ(ReadText(Damaged()), original);
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"good", 1}}));
    EXPECT_EQ(Reports("set aside as " + Damaged().string()), 1u);
}

TEST_F(JsonDataFileTest, ADamagedFileThatCannotBeSetAsideIsKeptAndNeverWrittenOver) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "entries kept" : "nothing kept");
        const path file = folder_.services() / (kept ? "kept.json" : "lost.json");
        const std::string original = kept ? R"({"good": 1, "bad": null})" : "not JSON";
        WriteText(file, original);
        fs::create_directories(fs::path(file) += ".damaged/in-the-way");
        engine::Debug::StartCapture();
        JsonDataFile data(file);
        data.Load();
        if (kept) data.SetAside("unreadable entries: bad", Json{{"good", 1}});
        EXPECT_EQ(Reports(file.filename().string() + " is damaged"), 1u);
        EXPECT_EQ(Reports("could not be set aside"), 1u);
        EXPECT_FALSE(data.Save({{"new", 2}}));
        EXPECT_FALSE(JsonDataFile(file).Save({{"new", 2}})) << "nor by another client of the same file";
        EXPECT_EQ(ReadText(file), original);
    }
}

TEST_F(JsonDataFileTest, HeldWritesChangeNothingUntilReleasedAndDroppedOnesNever) {
    const std::string damaged = R"({"good": 1, "bad": null})";
    const path other = folder_.services() / "other.json";
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "dropped");
        WriteText(File(), damaged);
        fs::remove(other);
        JsonDataFile::HoldWrites();
        JsonDataFile file(File());
        file.Load();
        file.SetAside("unreadable entries: bad", Json{{"good", 1}});
        EXPECT_TRUE(JsonDataFile(other).Save({{"first", 1}}));
        EXPECT_TRUE(JsonDataFile(other).Save({{"second", 2}}));
        EXPECT_EQ(ReadText(File()), damaged);
        EXPECT_FALSE(fs::exists(Damaged()));
        EXPECT_FALSE(fs::exists(other));
        if (!release) {
            JsonDataFile::DropHeldWrites();
            EXPECT_EQ(ReadText(File()), damaged);
            EXPECT_FALSE(fs::exists(other));
            continue;
        }
        JsonDataFile::ReleaseWrites();
        EXPECT_EQ(ReadText(Damaged()), damaged);
        EXPECT_EQ(Json::parse(ReadText(File())), Json({{"good", 1}}));
        EXPECT_EQ(Json::parse(ReadText(other)), Json({{"second", 2}}));
        EXPECT_TRUE(file.Save({{"good", 3}})) << "writes are at once again";
        EXPECT_EQ(Json::parse(ReadText(File())), Json({{"good", 3}}));
    }
}

TEST_F(JsonDataFileTest, BackgroundWritesKeepTheNewestTextAndFlushWaitsForIt) {
    JsonDataFile file(File());
    std::string text;
    for (int n = 1; n <= 50; ++n) {
        text = Json{{"n", n}}.dump() + "\n";
        file.SaveInBackground(text);  // gives back an older buffer
    }
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 50}}));
    EXPECT_TRUE(file.Flush()) << "nothing outstanding";

    text = "{\"n\": 51}\n";
    {
        JsonDataFile last(File());
        last.SaveInBackground(text);
    }  // the destructor waits for it
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 51}}));
    EXPECT_EQ(Reports("failed"), 0u);
}

TEST_F(JsonDataFileTest, AFailedBackgroundWriteIsLoggedOnceAndRetriedWithTheNewestText) {
    const auto now = std::chrono::steady_clock::now();
    JsonDataFile file(File());
    std::string text = "{\"n\": 1}\n";
    file.SaveInBackground(text);
    ASSERT_TRUE(file.Flush());
    std::optional<support::FailingWrites> failing;

    failing.emplace();
    text = "{\"n\": 2}\n";
    file.SaveInBackground(text);
    EXPECT_FALSE(file.Flush()) << "tried twice, failed twice";
    text = "{\"n\": 3}\n";
    file.SaveInBackground(text);
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(Reports("saving " + File().string() + " failed: cannot replace"), 1u) << "logged once";
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 1}})) << "the old file is untouched";

    // Once the disk takes it again, Poll retries the newest text after the delay.
    failing.reset();
    file.Poll(now);
    file.Poll(now + JsonDataFile::kRetryDelay / 2);
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 1}})) << "not yet";
    file.Poll(now + 10 * JsonDataFile::kRetryDelay);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 3}}));

    // A failure after a success is logged again, and a later Flush tries the text once more.
    failing.emplace();
    text = "{\"n\": 4}\n";
    file.SaveInBackground(text);
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(Reports("failed"), 2u);
    failing.reset();
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"n", 4}}));
}

TEST_F(JsonDataFileTest, BackgroundWritesWaitWhileHeldAndNeverLandOnADamagedFileKeptInPlace) {
    JsonDataFile::HoldWrites();
    {
        JsonDataFile file(File());
        std::string text = "{\"held\": 1}\n";
        file.SaveInBackground(text);
        EXPECT_TRUE(file.Flush());
        EXPECT_FALSE(fs::exists(File()));
    }
    JsonDataFile::ReleaseWrites();
    EXPECT_EQ(Json::parse(ReadText(File())), Json({{"held", 1}}));

    WriteText(File(), "not JSON");
    fs::create_directories(Damaged() / "in-the-way");
    JsonDataFile file(File());
    file.Load();
    std::string text = "{\"new\": 2}\n";
    file.SaveInBackground(text);
    file.Flush();
    EXPECT_EQ(ReadText(File()), "not JSON");
}

}  // namespace
