#include "platform/engine/storage/player_prefs.h"

#include "platform/engine/core/debug_log.h"
#include "support/failing_writes.h"
#include "support/read_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using support::ReadText;
using engine::PlayerPrefs;
using Json = nlohmann::json;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("sploof-prefs-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        engine::Debug::StopCapture();
        fs::remove_all(dir_);
    }

    fs::path File() const { return dir_ / "prefs.json"; }
    fs::path Damaged() const { return dir_ / "prefs.json.damaged"; }

    void WriteFile(const std::string& text) const {
        fs::create_directories(dir_);
        std::ofstream(File(), std::ios::binary) << text;
    }
        // The file's JSON, or a discarded value when it does not parse.
    Json ReadJson() const { return Json::parse(ReadText(File()), nullptr, false); }

    fs::path dir_;
};

TEST_F(PlayerPrefsTest, EntriesHaveDefaultsAndOneTypePerKey) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -7), -7);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetInt("key", 5);
    PlayerPrefs::SetString("key", "text");
    EXPECT_TRUE(PlayerPrefs::HasKey("key"));
    EXPECT_EQ(PlayerPrefs::GetString("key"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("key", 9), 9);
    PlayerPrefs::SetInt("key", 6);
    EXPECT_EQ(PlayerPrefs::GetInt("key"), 6);
    EXPECT_EQ(PlayerPrefs::GetString("key", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("Key"));

    PlayerPrefs::SetInt("other", 1);
    PlayerPrefs::DeleteKey("key");
    EXPECT_FALSE(PlayerPrefs::HasKey("key"));
    EXPECT_TRUE(PlayerPrefs::HasKey("other"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
}

TEST_F(PlayerPrefsTest, BeforeOpenTheStoreWritesNothing) {
    PlayerPrefs::SetInt("Sploof.gameCount", 3);
    EXPECT_TRUE(PlayerPrefs::Dirty());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 3);

    PlayerPrefs::Open(dir_);
    EXPECT_TRUE(fs::is_directory(dir_));
    EXPECT_FALSE(PlayerPrefs::HasKey("Sploof.gameCount"));
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PlayerPrefsTest, EntriesSurviveCloseAndOpenAsAFlatHumanReadableObject) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Sploof.gameCount", 4);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetString("Sploof.GameString", "ab12");
    PlayerPrefs::SetString("odd text", "quote \" newline \n tab \t é 日本");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("replaced", 1);
    PlayerPrefs::SetString("replaced", "now text");
    PlayerPrefs::SetInt("deleted", 1);
    PlayerPrefs::DeleteKey("deleted");
    PlayerPrefs::Close();

    const Json file = ReadJson();
    ASSERT_TRUE(file.is_object()) << ReadText(File());
    EXPECT_EQ(file.size(), 7u);
    EXPECT_TRUE(file["Sploof.gameCount"].is_number_integer());
    EXPECT_EQ(file["Sploof.gameCount"], 4);
    EXPECT_EQ(file["Sploof.GameString"], "ab12");
    EXPECT_EQ(file["replaced"], "now text");
    EXPECT_NE(ReadText(File()).find("\n  \"Sploof.gameCount\": 4,\n"), std::string::npos)
        << ReadText(File());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";

    PlayerPrefs::Open(dir_);
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetString("Sploof.GameString"), "ab12");
    EXPECT_EQ(PlayerPrefs::GetString("odd text"), "quote \" newline \n tab \t é 日本");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("replaced"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("replaced", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("deleted"));
}

// New keys are made in entries held ready from Open, more of them than are held, with keys and
// texts longer than the room held, some deleted and set again.
TEST_F(PlayerPrefsTest, ManyNewKeysAddedAndDeletedAfterOpenAreAllKept) {
    PlayerPrefs::Open(dir_);
    std::map<std::string, Json> expected;
    for (int n = 0; n < 30; ++n) {
        const std::string key = "key " + std::to_string(n) + std::string(static_cast<std::size_t>(n) * 5, 'k');
        if (n % 2 == 0) {
            PlayerPrefs::SetInt(key, n);
            expected[key] = n;
        } else {
            const std::string text(static_cast<std::size_t>(n) * 10, static_cast<char>('a' + n % 26));
            PlayerPrefs::SetString(key, text);
            expected[key] = text;
        }
        if (n % 3 == 0) {
            PlayerPrefs::DeleteKey(key);
            expected.erase(key);
        }
        if (n % 5 == 0) {
            PlayerPrefs::SetString(key, "again");
            expected[key] = "again";
        }
    }
    PlayerPrefs::Close();

    const Json file = ReadJson();
    ASSERT_TRUE(file.is_object()) << ReadText(File());
    EXPECT_EQ(file, Json(expected));
}

TEST_F(PlayerPrefsTest, HandEditedFileIsReadAndUnchangedStoreWritesNothing) {
    WriteFile("\xEF\xBB\xBF{ \"a\": 5, \"b\": \"x\",\n \"max\": 2147483647, \"min\": -2147483648 }");
    engine::Debug::StartCapture();
    PlayerPrefs::Open(dir_);
    EXPECT_TRUE(engine::Debug::Captured().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("b"), "x");
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);

    // A deleted file that stays deleted shows that no write happened.
    fs::remove(File());
    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::DeleteKey("missing");
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(File()));

    PlayerPrefs::SetInt("a", 6);
    EXPECT_TRUE(PlayerPrefs::Dirty());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_EQ(ReadJson()["a"], 6);
    fs::remove(File());
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_FALSE(fs::exists(File()));
}

struct DamagedCase {
    const char* name;
    std::string text;
    Json kept;               // the entries that survive
    std::string reasonPart;  // a piece of the log line that names what was wrong
};

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideReportedOnceAndReplacedByAGoodOne) {
    const DamagedCase cases[] = {
        {"truncated", "{\"a\": 1,", Json::object(), "parse error"},
        {"empty", "", Json::object(), "parse error"},
        {"not JSON", "a=1\n", Json::object(), "parse error"},
        {"number beyond a double", R"({"good": 3, "bad": 1e400})", Json::object(), "number overflow"},
        {"array", "[1, 2]", Json::object(), "not an object"},
        {"text", "\"hello\"", Json::object(), "not an object"},
        {"float", R"({"good": 3, "bad": 1.5, "t": "x"})", {{"good", 3}, {"t", "x"}}, R"("bad" (float))"},
        {"integer as float", R"({"good": 3, "bad": 4.0})", {{"good", 3}}, R"("bad" (float))"},
        {"boolean", R"({"good": 3, "bad": true})", {{"good", 3}}, R"("bad" (boolean))"},
        {"null", R"({"good": 3, "bad": null})", {{"good", 3}}, R"("bad" (null))"},
        {"array entry", R"({"good": 3, "bad": [1]})", {{"good", 3}}, R"("bad" (array))"},
        {"object entry", R"({"good": 3, "bad": {"x": 1}})", {{"good", 3}}, R"("bad" (object))"},
        {"too large", R"({"good": 3, "bad": 2147483648})", {{"good", 3}}, R"("bad" (integer out)"},
        {"too small", R"({"good": 3, "bad": -2147483649})", {{"good", 3}}, R"("bad" (integer out)"},
        {"two bad", R"({"b1": false, "good": 3, "b2": 1e3})", {{"good", 3}}, R"("b1" (boolean), "b2" (float))"},
    };
    for (const DamagedCase& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        PlayerPrefs::Close();
        fs::remove_all(dir_);
        WriteFile(damaged.text);

        engine::Debug::StartCapture();
        PlayerPrefs::Open(dir_);
        // Opening only reads: the first save sets the file aside and writes the kept entries.
        EXPECT_TRUE(engine::Debug::Captured().empty());
        EXPECT_EQ(ReadText(File()), damaged.text);
        EXPECT_TRUE(PlayerPrefs::Save());
        ASSERT_EQ(engine::Debug::Captured().size(), 1u);
        const std::string& line = engine::Debug::Captured()[0];
        EXPECT_NE(line.find(File().string() + " is damaged"), std::string::npos) << line;
        EXPECT_NE(line.find(damaged.reasonPart), std::string::npos) << line;
        EXPECT_NE(line.find("set aside as " + Damaged().string()), std::string::npos) << line;
        EXPECT_EQ(ReadText(Damaged()), damaged.text);
        EXPECT_EQ(ReadJson(), damaged.kept) << ReadText(File());

        EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
        EXPECT_EQ(PlayerPrefs::GetInt("bad", -1), -1);
        for (const auto& [key, value] : damaged.kept.items()) {
            if (value.is_string()) {
                EXPECT_EQ(PlayerPrefs::GetString(key), value.get<std::string>()) << key;
            } else {
                EXPECT_EQ(PlayerPrefs::GetInt(key), value.get<int>()) << key;
            }
        }

        PlayerPrefs::Close();
        engine::Debug::StartCapture();
        PlayerPrefs::Open(dir_);
        PlayerPrefs::Save();
        EXPECT_TRUE(engine::Debug::Captured().empty());
    }
}

TEST_F(PlayerPrefsTest, WhatIsNotARegularFileIsSetAsideWithoutWaitingOrFailing) {
    struct OddCase {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reasonPart;
    };
    const OddCase cases[] = {
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "it is a folder"},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO"},
        {"endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a device"},
        {"read error", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); }, "cannot be read"},
        {"too large", [](const fs::path& f) { std::ofstream(f) << std::string(2 << 20, ' ') << "{}"; },
         "larger than 1048576 bytes"},
    };
    for (const OddCase& odd : cases) {
        SCOPED_TRACE(odd.name);
        PlayerPrefs::Close();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        odd.make(File());

        engine::Debug::StartCapture();
        PlayerPrefs::Open(dir_);
        PlayerPrefs::SetInt("Sploof.highScore", 7);
        EXPECT_TRUE(PlayerPrefs::Save());
        ASSERT_EQ(engine::Debug::Captured().size(), 1u);
        EXPECT_NE(engine::Debug::Captured()[0].find(odd.reasonPart), std::string::npos) << engine::Debug::Captured()[0];
        EXPECT_TRUE(fs::exists(fs::symlink_status(Damaged())));
        EXPECT_EQ(ReadJson()["Sploof.highScore"], 7) << ReadText(File());
    }
}

TEST_F(PlayerPrefsTest, DamagedFileThatCannotBeSetAsideIsKeptAndNeverOverwritten) {
    const std::string text = R"({"Sploof.highScore": 40, "bad": true})";
    WriteFile(text);
    fs::create_directories(Damaged() / "older");  // a folder in the way of the set-aside file

    engine::Debug::StartCapture();
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), 40);
    PlayerPrefs::SetInt("Sploof.highScore", 41);
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::SaveInBackground();
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    ASSERT_EQ(engine::Debug::Captured().size(), 1u);
    EXPECT_NE(engine::Debug::Captured()[0].find("could not be set aside"), std::string::npos)
        << engine::Debug::Captured()[0];
    EXPECT_EQ(ReadText(File()), text);
    EXPECT_TRUE(fs::exists(Damaged() / "older"));
}

TEST_F(PlayerPrefsTest, BackgroundWritesKeepTheNewestEntriesAndAFailedOneIsRetried) {
    PlayerPrefs::Open(dir_);
    for (int score = 1; score <= 50; ++score) {
        PlayerPrefs::SetInt("Sploof.highScore", score);
        PlayerPrefs::SaveInBackground();
    }
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_TRUE(PlayerPrefs::Save());  // waits for the writer
    EXPECT_EQ(ReadJson()["Sploof.highScore"], 50);

    engine::Debug::StartCapture();
    {
        const support::FailingWrites failing;
        PlayerPrefs::SetInt("Sploof.highScore", 51);
        PlayerPrefs::SaveInBackground();
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(PlayerPrefs::Dirty());
    }
    PlayerPrefs::SetInt("Sploof.highScore", 52);
    PlayerPrefs::SaveInBackground();  // too soon after the failure: nothing is handed over
    EXPECT_TRUE(PlayerPrefs::Dirty());
    PlayerPrefs::Close();
    ASSERT_EQ(engine::Debug::Captured().size(), 1u);
    EXPECT_NE(engine::Debug::Captured()[0].find("saving failed"), std::string::npos);
    EXPECT_EQ(ReadJson()["Sploof.highScore"], 52);
}

TEST_F(PlayerPrefsTest, FailedSaveReturnsFalseLogsOnceAndKeepsTheChangesPending) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Sploof.highScore", 12);
    engine::Debug::StartCapture();
    {
        const support::FailingWrites failing;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    ASSERT_EQ(engine::Debug::Captured().size(), 1u);
    EXPECT_NE(engine::Debug::Captured()[0].find("PlayerPrefs: saving failed: cannot replace"),
              std::string::npos)
        << engine::Debug::Captured()[0];
    EXPECT_TRUE(PlayerPrefs::Dirty());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(fs::is_empty(dir_)) << "the failed writes removed their temporary files";

    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Dirty());
    EXPECT_EQ(ReadJson()["Sploof.highScore"], 12);
    EXPECT_EQ(engine::Debug::Captured().size(), 1u);
}

constexpr int kCounterKeys = 4;

// Runs in a forked child until the parent kills it: every round stores the same counter in
// several entries and saves, so that any torn or mixed file shows.
[[noreturn]] void WriteCountersUntilKilled(const fs::path& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    PlayerPrefs::Open(dir);
    for (int n = PlayerPrefs::GetInt("counter.0") + 1;; ++n) {
        for (int key = 0; key < kCounterKeys; ++key) {
            PlayerPrefs::SetInt("counter." + std::to_string(key), n);
        }
        PlayerPrefs::SetString("counter.text", std::to_string(n));
        if (!PlayerPrefs::Save()) ::_exit(3);
    }
}

TEST_F(PlayerPrefsTest, KilledWriterLeavesTheOldOrTheNewFile) {
    fs::create_directories(dir_);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    bool everWritten = false;
    int lastCount = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteCountersUntilKilled(dir_);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        if (!fs::exists(File())) {
            ASSERT_FALSE(everWritten) << "the file vanished after a write";
            continue;
        }
        everWritten = true;
        const Json file = ReadJson();
        ASSERT_TRUE(file.is_object()) << ReadText(File());
        ASSERT_EQ(file.size(), kCounterKeys + 1u) << file.dump();
        const int n = file["counter.0"].get<int>();
        for (int key = 0; key < kCounterKeys; ++key) {
            ASSERT_EQ(file["counter." + std::to_string(key)], n) << file.dump();
        }
        ASSERT_EQ(file["counter.text"], std::to_string(n)) << file.dump();
        ASSERT_GE(n, lastCount);
        lastCount = n;
    }
    EXPECT_TRUE(everWritten);
    EXPECT_FALSE(fs::exists(Damaged()));
}

}  // namespace
