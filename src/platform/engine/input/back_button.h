// The system's back action: Escape on the desktop, Back on a phone. Whatever holds the screen
// for a while (an overlay) takes it while it is shown; when nothing takes it, the program does
// its own default with it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class BackButton {
public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;

    /// From now on a press goes to `handler`, before every handler added earlier; 0 is no token.
    static Token Take(Handler handler);
    /// Gives the press back to the handler added before; an unknown token is ignored.
    static void Release(Token token);
    /// One press: the latest handler gets it; false when there is none (the program's default).
    static bool Press();
};

}  // namespace engine
