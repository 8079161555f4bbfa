#include "platform/engine/input/back_button.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Holder {
    BackButton::Token token;
    BackButton::Handler handler;
};

struct Holders {
    std::vector<Holder> stack;
    BackButton::Token last = 0;
};

// Never destroyed (an overlay may give the button back during teardown), and made before the
// program starts with room for a few holders, so that taking the button does not allocate.
Holders& TheHolders() {
    static Holders* const holders = [] {
        auto* made = new Holders;
        made->stack.reserve(8);
        return made;
    }();
    return *holders;
}
[[maybe_unused]] const Holders& holdersMadeAtStart = TheHolders();
}  // namespace

BackButton::Token BackButton::Take(Handler handler) {
    Holders& holders = TheHolders();
    holders.stack.push_back({++holders.last, std::move(handler)});
    return holders.last;
}

void BackButton::Release(Token token) {
    auto& stack = TheHolders().stack;
    stack.erase(std::remove_if(stack.begin(), stack.end(), [token](const Holder& h) { return h.token == token; }),
                stack.end());
}

bool BackButton::Press() {
    const auto& stack = TheHolders().stack;
    if (stack.empty()) return false;
    // A copy: the handler usually releases itself.
    const Handler handler = stack.back().handler;
    handler();
    return true;
}

}  // namespace engine
