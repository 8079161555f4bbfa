#include "platform/engine/core/application.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/engine/core/debug_log.h"

namespace engine {
namespace {
ApplicationBackend* backend = nullptr;
// Lock-free, so that a signal handler may ask for the quit.
std::atomic<bool> quit = false;
static_assert(std::atomic<bool>::is_always_lock_free);

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool WebAddress(const std::string& url) {
    const std::size_t rest = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (rest == 0 || rest == url.size()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
    if (!WebAddress(url)) {
        Debug::Log("Application.OpenURL: refused \"{}\": only http and https addresses are opened", url);
        return false;
    }
    if (!backend) {
        Debug::Log("Application.OpenURL: no system to open \"{}\"", url);
        return false;
    }
    return backend->OpenURL(url);
}

void Application::Quit() { quit = true; }

bool Application::quitRequested() { return quit; }

void Application::SetBackend(ApplicationBackend* installed) {
    backend = installed;
    quit = false;
}

}  // namespace engine
