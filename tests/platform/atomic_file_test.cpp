// The atomic writer: the temporary file is synced before it is renamed over the target and the
// folder after; a sync or rename that fails is reported and leaves the target as it was; and
// writers of one file at once never share a temporary file.
#include "platform/engine/storage/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/read_text.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// What the writer asked of the seam, in order: "sync <path>" and "rename <from> <to>".
std::vector<std::string> calls;
int failAt = -1;  // the index in `calls` of the call that fails with EIO; -1 for none

std::string PathOf(int fd) {
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
}

bool Fails() {
    if (static_cast<int>(calls.size()) - 1 != failAt) return false;
    errno = EIO;
    return true;
}

int RecordSync(int fd) {
    calls.push_back("sync " + PathOf(fd));
    return Fails() ? -1 : engine::SystemAtomicFileCalls().sync(fd);
}

int RecordRename(const char* from, const char* to) {
    calls.push_back(std::string("rename ") + from + " " + to);
    return Fails() ? -1 : engine::SystemAtomicFileCalls().rename(from, to);
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        failAt = -1;
        previous_ = engine::SetAtomicFileCalls({RecordSync, RecordRename});
        std::ofstream(file_) << "old";
    }
    void TearDown() override { engine::SetAtomicFileCalls(previous_); }

    std::vector<fs::path> Folder() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename());
        return names;
    }

    support::TempFolder folder_{"atomic"};
    const fs::path dir_ = fs::canonical(folder_.path());
    const fs::path file_ = dir_ / "data.json";
    engine::AtomicFileCalls previous_{};
};

TEST_F(AtomicFileTest, TheTemporaryFileIsSyncedThenRenamedThenTheFolderIsSynced) {
    ASSERT_EQ(engine::WriteFileAtomically(file_, "new"), "");
    EXPECT_EQ(support::ReadText(file_), "new");
    ASSERT_EQ(calls.size(), 3u);
    const std::string temporary = calls[0].substr(5);
    EXPECT_TRUE(temporary.starts_with(file_.string() + ".tmp-")) << calls[0];
    EXPECT_EQ(calls[1], "rename " + temporary + " " + file_.string());
    EXPECT_EQ(calls[2], "sync " + dir_.string());
    EXPECT_EQ(Folder(), std::vector<fs::path>{"data.json"});
}

TEST_F(AtomicFileTest, AFailedSyncOrRenameIsReportedAndTheTargetKeepsItsOldContent) {
    struct Case {
        int failing;
        const char* reported;
        const char* content;  // of the target afterwards
    };
    const Case cases[] = {
        {0, "cannot sync ", "old"},     // the temporary file: never renamed over the target
        {1, "cannot replace ", "old"},  // the rename
        {2, "cannot sync ", "new"},     // the folder: the new content is in place, but not known to be on disk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        std::ofstream(file_) << "old";
        calls.clear();
        failAt = c.failing;
        const std::string failure = engine::WriteFileAtomically(file_, "new");
        EXPECT_TRUE(failure.starts_with(c.reported)) << failure;
        EXPECT_NE(failure.find("Input/output error"), std::string::npos) << failure;
        EXPECT_EQ(support::ReadText(file_), c.content);
        EXPECT_EQ(Folder(), std::vector<fs::path>{"data.json"}) << "the failed write removed its temporary file";
    }
}

TEST_F(AtomicFileTest, WritersOfOneFileAtOnceEachUseATemporaryFileOfTheirOwn) {
    engine::SetAtomicFileCalls(engine::SystemAtomicFileCalls());
    constexpr int kWriters = 8, kWrites = 200;
    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const std::string content(1000 + w, static_cast<char>('a' + w));
            for (int n = 0; n < kWrites && failures[w].empty(); ++n) failures[w] = engine::WriteFileAtomically(file_, content);
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    const std::string content = support::ReadText(file_);
    ASSERT_GE(content.size(), 1000u);
    EXPECT_EQ(content, std::string(content.size(), content[0])) << "one writer's whole content";
    EXPECT_EQ(Folder(), std::vector<fs::path>{"data.json"});
}

TEST_F(AtomicFileTest, StaleTemporaryFilesAreSweptAndNothingElse) {
    fs::create_directories(dir_ / "services" / "saved_games");
    const std::vector<fs::path> stale{dir_ / "prefs.json.tmp", dir_ / "prefs.json.tmp-0123456789abcdef",
                                      dir_ / "services" / "saved_games" / "My_Saved_Game.json.tmp-fedcba9876543210"};
    const std::vector<fs::path> kept{dir_ / "prefs.json", dir_ / "notes.tmp-1", dir_ / "services" / "x.tmp-0123"};
    for (const fs::path& path : stale) std::ofstream(path) << "half";
    for (const fs::path& path : kept) std::ofstream(path) << "whole";
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir_), 3);
    for (const fs::path& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
}

}  // namespace
