// Frame tasks: C++20 coroutines owned by a component and resumed by the scene's scheduler at
// fixed points of the frame. A task starts eagerly (its first step runs inside the starting
// call) and suspends on one of the waits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "platform/engine/core/coroutine.h"

namespace engine {

class TaskScheduler;

namespace detail {
/// Coroutine frames of frame tasks come from free lists kept per size class (main thread only),
/// so that short tasks started every few frames do not reach the heap once the lists hold
/// enough frames. Frames above the largest class, and all frames under AddressSanitizer (which
/// must see each frame's own lifetime), go to the heap.
void* AllocateTaskFrame(std::size_t size);
void FreeTaskFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, FixedUpdate };

/// Raised by operations that frame tasks do not support, such as starting one over.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// The return type of a frame-task coroutine: `engine::Task Run() { co_await NextFrame{}; }`.
/// Reference parameters dangle after the first suspension: pass values.
class Task {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitSeconds = 0.0;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return detail::AllocateTaskFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeTaskFrame(frame, size); }

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace detail {
template <WaitKind Kind>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = Kind; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame, after that frame's updates and before its late updates.
struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
/// Resumes after the frame has been rendered.
class WaitForEndOfFrame : public detail::SimpleWait<WaitKind::EndOfFrame> {};
/// Resumes after the next physics step.
class WaitForFixedUpdate : public detail::SimpleWait<WaitKind::FixedUpdate> {};

/// Resumes in the first frame in which `seconds` of game time have passed since the wait began.
/// Holds no state of its own, so one object may be awaited by many tasks at once.
class WaitForSeconds {
public:
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().waitSeconds = seconds_;
    }
    void await_resume() const noexcept {}

private:
    float seconds_;
};

/// Names a started task; stopping a finished or stopped task does nothing.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(TaskScheduler* scheduler, std::uint32_t index, std::uint32_t generation)
        : scheduler_(scheduler), index_(index), generation_(generation) {}

    void Stop() const;
    bool IsRunning() const;
    /// Frame tasks cannot be rewound: always throws NotSupportedError.
    [[noreturn]] void Reset() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class TaskScheduler;
    TaskScheduler* scheduler_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
