#include "platform/engine/core/task_scheduler.h"

#include <exception>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/time.h"

namespace engine {
namespace {
constexpr double kWaitEpsilon = 1e-6;

void LogTaskError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::Log("Frame task stopped by an error: {}", e.what());
    } catch (...) {
        Debug::Log("Frame task stopped by an unknown error");
    }
}
}  // namespace

void TaskHandle::Stop() const {
    if (scheduler_) scheduler_->Stop(*this);
}

bool TaskHandle::IsRunning() const { return scheduler_ && scheduler_->IsRunning(*this); }

void TaskHandle::Reset() const { throw NotSupportedError("a frame task cannot be started over"); }

TaskScheduler::TaskScheduler(const Clock& clock) : clock_(clock) {
    slots_.reserve(256);
    free_.reserve(256);
    active_.reserve(256);
    staged_.reserve(64);
}

TaskScheduler::~TaskScheduler() {
    for (Slot& slot : slots_) {
        if (slot.live) slot.coroutine.destroy();
    }
}

std::uint32_t TaskScheduler::Allocate() {
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    slots_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

TaskHandle TaskScheduler::Start(ObjectId owner, Task task) {
    const std::uint32_t index = Allocate();
    Slot& slot = slots_[index];
    slot.coroutine = task.Release();
    slot.owner = owner;
    slot.live = true;
    slot.running = false;
    slot.stopRequested = false;
    ++live_;
    const std::uint32_t generation = slot.generation;

    Step(index);
    if (slots_[index].live && slots_[index].generation == generation) {
        (walking_ > 0 ? staged_ : active_).push_back({index, generation});
    }
    return TaskHandle(this, index, generation);
}

void TaskScheduler::Step(std::uint32_t index) {
    slots_[index].running = true;
    Task::Handle coroutine = slots_[index].coroutine;
    coroutine.resume();
    // The step may have started tasks, so the slot vector may have moved.
    Slot& slot = slots_[index];
    slot.running = false;
    Task::promise_type& promise = coroutine.promise();
    if (promise.error) {
        LogTaskError(promise.error);
        Finish(index);
        return;
    }
    if (coroutine.done() || slot.stopRequested) {
        Finish(index);
        return;
    }
    slot.suspendedInWalk = walk_;
    slot.suspendedInFrame = clock_.frameCount();
    if (promise.wait == WaitKind::Seconds) slot.resumeAt = clock_.time() + promise.waitSeconds;
}

void TaskScheduler::Finish(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.coroutine.destroy();
    slot.coroutine = {};
    slot.live = false;
    slot.stopRequested = false;
    ++slot.generation;
    --live_;
    free_.push_back(index);
}

void TaskScheduler::Stop(const TaskHandle& handle) {
    if (!IsRunning(handle)) return;
    Slot& slot = slots_[handle.index_];
    if (slot.running) {
        slot.stopRequested = true;  // dropped once its current step returns
    } else {
        Finish(handle.index_);
    }
}

bool TaskScheduler::IsRunning(const TaskHandle& handle) const {
    if (handle.scheduler_ != this || handle.index_ >= slots_.size()) return false;
    const Slot& slot = slots_[handle.index_];
    return slot.live && !slot.stopRequested && slot.generation == handle.generation_;
}

void TaskScheduler::StopAll(ObjectId owner) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live && slots_[i].owner == owner) Stop(TaskHandle(this, i, slots_[i].generation));
    }
}

bool TaskScheduler::Due(const Slot& slot, WaitKind kind, std::uint64_t walk) const {
    if (slot.suspendedInWalk >= walk) return false;
    const WaitKind wait = slot.coroutine.promise().wait;
    switch (kind) {
        case WaitKind::NextFrame:
            if (slot.suspendedInFrame >= clock_.frameCount()) return false;
            return wait == WaitKind::NextFrame ||
                   (wait == WaitKind::Seconds && clock_.time() + kWaitEpsilon >= slot.resumeAt);
        case WaitKind::EndOfFrame:
        case WaitKind::FixedUpdate:
            return wait == kind;
        default:
            return false;
    }
}

void TaskScheduler::Resume(WaitKind kind) {
    const std::uint64_t walk = ++walk_;
    ++walking_;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry entry = active_[i];
        const Slot& slot = slots_[entry.index];
        if (!slot.live || slot.generation != entry.generation || slot.stopRequested) continue;
        if (Due(slot, kind, walk)) Step(entry.index);
    }
    --walking_;
    if (walking_ == 0) Compact();
}

void TaskScheduler::Compact() {
    std::size_t kept = 0;
    for (const Entry& entry : active_) {
        const Slot& slot = slots_[entry.index];
        if (slot.live && slot.generation == entry.generation) active_[kept++] = entry;
    }
    active_.resize(kept);
    active_.insert(active_.end(), staged_.begin(), staged_.end());
    staged_.clear();
}

}  // namespace engine
