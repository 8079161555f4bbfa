// The handlers subscribed to one event of a local client, each under the token its
// subscription returned. Raising the event calls the handlers held at that moment in turn, each
// only while it is still subscribed and each kept alive through its own call, so a handler may
// subscribe or unsubscribe any of them, itself included.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace localclient {

template <typename Handler>
class Subscribers {
public:
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        handlers_[++lastToken_] = std::make_shared<const Handler>(std::move(handler));
        return lastToken_;
    }
    void Unsubscribe(Token token) { handlers_.erase(token); }

    template <typename... Args>
    void Raise(const Args&... args) {
        const Token newest = lastToken_;
        for (auto next = handlers_.begin(); next != handlers_.end() && next->first <= newest;) {
            const Token token = next->first;
            const std::shared_ptr<const Handler> handler = next->second;
            (*handler)(args...);
            next = handlers_.upper_bound(token);
        }
    }

private:
    std::map<Token, std::shared_ptr<const Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace localclient
