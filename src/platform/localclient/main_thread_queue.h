// The work that a local client owes the game (callbacks, events), run on the main thread at
// the start of a later frame, never inside the request that caused it: an entry runs at the
// start of the first frame after the one it was posted in (by the current scene's frame
// count) once its delay has passed, in the order it was posted. The queue's lists keep their
// storage from frame to frame, so that a frame with a few entries waiting allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace localclient {

class MainThreadQueue {
public:
    MainThreadQueue();

    /// `delaySeconds` of frame time from now; 0 for the next frame.
    void Post(std::function<void()> work, double delaySeconds = 0.0);
    /// The start of frame `frame` of the current scene, `seconds` after the previous frame:
    /// runs what is due.
    void RunFrame(std::int64_t frame, double seconds);
    /// Seconds of frame time since the queue was made.
    double now() const { return now_; }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::int64_t postedInFrame;
        double due;
        std::function<void()> work;
    };
    std::vector<Entry> entries_;
    // RunFrame's lists: the entries it goes through, and those that wait for a later frame.
    std::vector<Entry> running_;
    std::vector<Entry> waiting_;
    double now_ = 0.0;
};

}  // namespace localclient
