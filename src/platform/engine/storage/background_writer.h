// A thread that writes data files off the main thread with the atomic discipline (temporary
// file, sync, rename). It holds one snapshot at a time: a newer one handed over before the
// older was written replaces it, so the file always gets the newest data. Results go back to
// the caller, who decides what to log and when to hand the data over again.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class BackgroundWriter {
public:
    BackgroundWriter() = default;
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    /// Waits for the snapshot in hand, then stops the thread.
    ~BackgroundWriter();

    /// Hands over the newest content of `file`; starts the thread on first use.
    void Submit(std::filesystem::path file, std::string bytes);
    /// Blocks until every snapshot handed over has been tried.
    void Wait();
    /// The outcome of the writes finished since the last call: nothing when there were none,
    /// an empty text when the last one succeeded, else what failed.
    std::optional<std::string> TakeResult();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::pair<std::filesystem::path, std::string>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<std::string> result_;
    std::thread thread_;
};

}  // namespace engine
