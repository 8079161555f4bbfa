// The network client's HTTP on the desktop, through cpp-httplib: one thread of its own sends
// the requests in order over a kept-alive connection, with short timeouts, so that a service
// that is down or slow costs the game's frames nothing.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/gameservices/net/http_transport.h"

namespace httplib {
class Client;
}

namespace netbackend {

class HttplibTransport final : public gameservices::HttpTransport {
public:
    /// `baseUrl` as "http://127.0.0.1:8080" or "https://host"; starts the thread.
    explicit HttplibTransport(std::string baseUrl);
    /// Answers what waits as unsent, cuts short a request in flight, then stops the thread.
    ~HttplibTransport() override;

    void Send(gameservices::HttpRequest request, Done done) override;
    std::string Describe() const override { return baseUrl_; }

private:
    void Run();

    const std::string baseUrl_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<gameservices::HttpRequest, Done>> waiting_;
    bool stopping_ = false;
    httplib::Client* client_ = nullptr;  // the thread's, while it runs; stopped from the destructor
    std::thread thread_;
};

}  // namespace netbackend
