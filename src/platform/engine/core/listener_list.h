// The listeners of one event, called in the order they were added. A listener may add
// listeners or remove them all while the event calls it: such a change waits until the
// outermost call of the event has ended, so a call runs the listeners it began with and none
// of them is moved or destroyed while it runs. Calling copies nothing, so it does not allocate.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class ListenerList {
public:
    ListenerList() = default;
    /// A copy holds the listeners the original's next call would run.
    ListenerList(const ListenerList& other);
    ListenerList& operator=(const ListenerList& other);

    void Add(std::function<void()> listener);
    /// Room for `count` listeners, so that adding that many does not allocate.
    void Reserve(std::size_t count) { listeners_.reserve(count); }
    /// Removes every listener, those added during the current call included.
    void Clear();
    /// The listeners the next call will run.
    std::size_t size() const;

    /// Calls each listener once.
    void Invoke();

    /// While one lives, changes to the list wait; an event with several lists holds them all
    /// for its whole call, so that no list changes between the calls of its listeners.
    class Hold {
    public:
        explicit Hold(ListenerList& list) : list_(list) { ++list_.holds_; }
        ~Hold() {
            if (--list_.holds_ == 0) list_.ApplyWaitingChanges();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ListenerList& list_;
    };

private:
    void ApplyWaitingChanges();

    std::vector<std::function<void()>> listeners_;
    // Changes made while held.
    std::vector<std::function<void()>> added_;
    bool cleared_ = false;
    int holds_ = 0;
};

}  // namespace engine
