// The network client's HTTP in the browser, through Emscripten's fetch (an XMLHttpRequest):
// one request in flight at a time, in the order sent, with the desktop's headers and timeout;
// its answer comes from the browser's event loop between frames. The service must allow the
// page's origin (its corsOrigins setting), or every request ends unanswered.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "platform/gameservices/net/http_transport.h"

struct emscripten_fetch_t;

namespace backend {

class FetchTransport final : public gameservices::HttpTransport {
public:
    /// `baseUrl` as "http://127.0.0.1:8080" or "https://host".
    explicit FetchTransport(std::string baseUrl);
    /// Answers the request in flight and what waits as unsent.
    ~FetchTransport() override;

    void Send(gameservices::HttpRequest request, Done done) override;
    std::string Describe() const override { return baseUrl_; }

private:
    struct InFlight;
    /// Starts the next waiting request when none is in flight.
    void SendNext();
    /// The fetch's end, answered or not.
    static void Finished(emscripten_fetch_t* fetch);

    const std::string baseUrl_;
    std::deque<std::pair<gameservices::HttpRequest, Done>> waiting_;
    InFlight* inFlight_ = nullptr;  // its fetch's until the fetch ends
};

}  // namespace backend
