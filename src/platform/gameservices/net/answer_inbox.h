// Answers that a transport's thread hands to the main thread: posted from any thread, run on
// the main thread when the client takes them in at the start of a frame, in the order posted.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace gameservices {

class AnswerInbox {
public:
    void Post(std::function<void()> work) {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }

    /// Runs what was posted before this call; what those post runs at the next call.
    void RunPosted() {
        {
            const std::lock_guard lock(mutex_);
            running_.swap(posted_);
        }
        for (auto& work : running_) work();
        running_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;  // the main thread's alone
};

}  // namespace gameservices
