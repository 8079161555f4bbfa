#include "platform/localclient/main_thread_queue.h"

#include <iterator>
#include <utility>

#include "platform/engine/core/time.h"

namespace localclient {
namespace {
// More than a client has waiting at once in play (a sign-in, a score load, an event or two).
constexpr std::size_t kRoom = 8;
}  // namespace

MainThreadQueue::MainThreadQueue() {
    entries_.reserve(kRoom);
    running_.reserve(kRoom);
    waiting_.reserve(kRoom);
}

void MainThreadQueue::Post(std::function<void()> work, double delaySeconds) {
    entries_.push_back({engine::Time::FrameCount(), now_ + delaySeconds, std::move(work)});
}

void MainThreadQueue::RunFrame(std::int64_t frame, double seconds) {
    now_ += seconds;
    if (entries_.empty()) return;
    running_.swap(entries_);  // entries_ is now the empty list, for what the work posts
    for (Entry& entry : running_) {
        // A frame number of another scene counts as earlier: scenes count their frames anew.
        if (entry.postedInFrame != frame && entry.due <= now_) {
            entry.work();  // may post: those land in entries_, after the ones still waiting
        } else {
            waiting_.push_back(std::move(entry));
        }
    }
    running_.clear();
    waiting_.insert(waiting_.end(), std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()));
    entries_.clear();
    entries_.swap(waiting_);
}

}  // namespace localclient
