// The application's services to game code: open a web page in the system's browser, and quit.
// The backend that reaches the system is installed by the program; without one no page opens.
#pragma once

#include <string>

namespace engine {

/// What the program's platform does for Application.
class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    /// Hands an http or https address to the system; false when nothing can open it.
    virtual bool OpenURL(const std::string& url) = 0;
};

class Application {
public:
    /// Opens an http:// or https:// address (scheme in any case); anything else is refused with
    /// a debug-log line, as is an address with blanks or control characters. False when the
    /// page is not opened.
    static bool OpenURL(const std::string& url);
    /// Asks the program to end after the current frame. Safe to call from a signal handler.
    static void Quit();
    static bool quitRequested();

    /// Installs the platform's backend (not owned; null removes it) and clears a pending quit.
    static void SetBackend(ApplicationBackend* backend);
};

}  // namespace engine
