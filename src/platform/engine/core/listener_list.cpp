#include "platform/engine/core/listener_list.h"

#include <utility>

namespace engine {

ListenerList::ListenerList(const ListenerList& other) { *this = other; }

ListenerList& ListenerList::operator=(const ListenerList& other) {
    if (this == &other) return *this;
    std::vector<std::function<void()>> next;
    if (!other.cleared_) next = other.listeners_;
    next.insert(next.end(), other.added_.begin(), other.added_.end());
    Clear();
    for (auto& listener : next) Add(std::move(listener));
    return *this;
}

void ListenerList::Add(std::function<void()> listener) {
    (holds_ > 0 ? added_ : listeners_).push_back(std::move(listener));
}

void ListenerList::Clear() {
    added_.clear();
    if (holds_ > 0) {
        cleared_ = true;
    } else {
        listeners_.clear();
    }
}

std::size_t ListenerList::size() const { return (cleared_ ? 0 : listeners_.size()) + added_.size(); }

void ListenerList::Invoke() {
    const Hold hold(*this);
    // Held: the list keeps its length and its listeners stay where they are.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

void ListenerList::ApplyWaitingChanges() {
    if (cleared_) listeners_.clear();
    cleared_ = false;
    for (auto& listener : added_) listeners_.push_back(std::move(listener));
    added_.clear();
}

}  // namespace engine
