// A thread that writes one data file off the main thread with the atomic discipline (temporary
// file, sync, rename). It holds one snapshot at a time: a newer one handed over before the
// older was written replaces it, so the file always gets the newest data. Snapshots change
// hands by swapping buffers, so that once the buffers have grown neither the caller nor the
// thread allocates for a write that succeeds. Results go back to the caller, who decides what
// to log and when to try a failed write again. Where no thread can be started, each write is
// made in the call that hands its snapshot over. A writer may be given work to do on its thread
// before each write (moving older copies of the file aside).
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/storage/atomic_file.h"

namespace engine {

class BackgroundWriter {
public:
    /// Starts the thread at once, so that the first write costs a frame no more than the others.
    /// `beforeEachWrite`, when given, runs on the writer's thread before each write.
    explicit BackgroundWriter(std::filesystem::path file, std::function<void()> beforeEachWrite = {});
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    /// Waits for the snapshot in hand, then stops the thread.
    ~BackgroundWriter();

    /// Makes room for snapshots of up to `bytes` in the writer's buffers, so that handing them
    /// over costs no allocation (the caller's own buffer is the caller's to size).
    void Reserve(std::size_t bytes);
    /// Hands over the newest content of the file. `bytes`
    /// gets back a buffer of an older snapshot (its content unspecified) to fill next time.
    void Submit(std::string& bytes);
    /// Hands the snapshot whose write failed last over again, unless a newer one was handed
    /// over since; true when it did.
    bool Retry();
    /// Blocks until every snapshot handed over has been tried.
    void Wait();
    /// The outcome of the writes finished since the last call: nothing when there were none,
    /// an empty text when the last one succeeded, else what failed. `idle`, when given, says
    /// whether no snapshot was waiting or being written at that moment.
    std::optional<std::string> TakeResult(bool* idle = nullptr);

    const std::filesystem::path& file() const { return target_.file; }

private:
    void Run();
    /// Without a thread: writes the snapshot waiting, if any.
    void WriteHereWithoutThread();
    /// Writes the snapshot waiting; `lock` holds the mutex and lets it go during the write.
    void WritePending(std::unique_lock<std::mutex>& lock);

    const AtomicTarget target_;
    const std::function<void()> beforeEachWrite_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;   // the snapshot waiting, when hasPending_
    std::string inFlight_;  // the thread's while busy_; after a failure, the snapshot that failed
    bool hasPending_ = false;
    bool busy_ = false;
    bool failed_ = false;   // inFlight_ holds a snapshot that failed and nothing newer came
    bool stopping_ = false;
    std::optional<std::string> result_;
    std::atomic<bool> hasResult_{false};  // result_ holds one: a look without `idle` takes no lock
    std::thread thread_;
};

}  // namespace engine
