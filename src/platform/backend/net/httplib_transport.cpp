#include "platform/backend/net/httplib_transport.h"

#include <httplib.h>

namespace netbackend {
namespace {

constexpr time_t kConnectSeconds = 3;
constexpr time_t kReadSeconds = 15;

gameservices::HttpResponse SendOne(httplib::Client& client, const gameservices::HttpRequest& request) {
    httplib::Request sent;
    sent.method = request.method;
    sent.path = request.path;
    sent.body = request.body;
    if (!request.body.empty()) sent.set_header("Content-Type", "application/json");
    if (!request.bearerToken.empty()) sent.set_header("Authorization", "Bearer " + request.bearerToken);
    if (!request.idempotencyKey.empty()) sent.set_header("Idempotency-Key", request.idempotencyKey);
    httplib::Result result = client.send(sent);
    gameservices::HttpResponse response;
    if (!result) {
        response.failure = httplib::to_string(result.error());
        return response;
    }
    response.status = result->status;
    response.body = std::move(result->body);
    return response;
}

}  // namespace

HttplibTransport::HttplibTransport(std::string baseUrl) : baseUrl_(std::move(baseUrl)), thread_([this] { Run(); }) {}

HttplibTransport::~HttplibTransport() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // A request in flight to a service that does not answer would hold the program's end
        // for the read timeout: its socket is shut, and it ends as unanswered.
        if (client_) client_->stop();
    }
    changed_.notify_all();
    thread_.join();
}

void HttplibTransport::Send(gameservices::HttpRequest request, Done done) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.emplace_back(std::move(request), std::move(done));
    }
    changed_.notify_one();
}

void HttplibTransport::Run() {
    httplib::Client client(baseUrl_);
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kReadSeconds);
    client.set_write_timeout(kReadSeconds);
    client.set_keep_alive(true);
    std::unique_lock lock(mutex_);
    client_ = &client;
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            client_ = nullptr;
            return;
        }
        auto [request, done] = std::move(waiting_.front());
        waiting_.pop_front();
        if (stopping_) {
            lock.unlock();
            done({0, {}, "the program is ending"});
            lock.lock();
            continue;
        }
        lock.unlock();
        done(SendOne(client, request));
        lock.lock();
    }
}

}  // namespace netbackend
