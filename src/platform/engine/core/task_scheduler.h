// The scene's scheduler of frame tasks: starts them eagerly, resumes them at the frame's wait
// points, and stops them by handle or by owner without ever destroying a running coroutine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/task.h"

namespace engine {

class Clock;

class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& clock);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Runs the task's first step now; keeps it if it has not finished. A step that throws ends
    /// its task and writes the error to the debug log.
    TaskHandle Start(ObjectId owner, Task task);
    void Stop(const TaskHandle& handle);
    bool IsRunning(const TaskHandle& handle) const;
    void StopAll(ObjectId owner);

    /// Resumes every task waiting on `kind` that was suspended before this call. `NextFrame`
    /// also resumes game-time waits that have passed.
    void Resume(WaitKind kind);

    std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        Task::Handle coroutine;
        ObjectId owner;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
        std::uint64_t suspendedInWalk = 0;
        std::int64_t suspendedInFrame = 0;
        double resumeAt = 0.0;
    };
    struct Entry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    std::uint32_t Allocate();
    void Step(std::uint32_t index);
    void Finish(std::uint32_t index);
    bool Due(const Slot& slot, WaitKind kind, std::uint64_t walk) const;
    void Compact();

    const Clock& clock_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> active_;
    std::vector<Entry> staged_;
    std::uint64_t walk_ = 0;
    int walking_ = 0;
    std::size_t live_ = 0;
};

}  // namespace engine
