#include "platform/backend/web/fetch_transport.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/backend/net/service_transport.h"

namespace backend {
namespace {

// The whole exchange, as long as the desktop's connection (3 s) and read (15 s) timeouts
// together: an XMLHttpRequest has one timeout for all of it.
constexpr unsigned long kTimeoutMilliseconds = 18000;
constexpr unsigned short kDone = 4;  // XMLHttpRequest.DONE

bool HasXmlHttpRequest() { return EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined'; }) != 0; }

// An address typed into the page's query often ends in a slash; the paths start with one.
std::string WithoutTrailingSlash(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

struct FetchTransport::InFlight {
    FetchTransport* owner = nullptr;  // null once the transport is gone
    Done done;
    std::string url;
    std::string body;
    std::vector<std::string> headerText;  // name, value, name, value...
    std::vector<const char*> headers;     // into headerText, then null
    double startedAt = 0.0;
};

FetchTransport::FetchTransport(std::string baseUrl) : baseUrl_(WithoutTrailingSlash(std::move(baseUrl))) {}

FetchTransport::~FetchTransport() {
    // A fetch cannot be called off once sent (closing it early leaves the browser writing into
    // freed memory): it ends on its own, with no one to tell.
    if (inFlight_) {
        inFlight_->owner = nullptr;
        Done done = std::move(inFlight_->done);
        done({0, {}, "the program is ending"});
    }
    for (auto& [request, done] : waiting_) done({0, {}, "the program is ending"});
}

void FetchTransport::Send(gameservices::HttpRequest request, Done done) {
    waiting_.emplace_back(std::move(request), std::move(done));
    SendNext();
}

void FetchTransport::SendNext() {
    if (inFlight_ || waiting_.empty()) return;
    auto [request, done] = std::move(waiting_.front());
    waiting_.pop_front();
    if (!HasXmlHttpRequest()) {
        done({0, {}, "this JavaScript host has no XMLHttpRequest"});
        SendNext();
        return;
    }
    auto sending = std::make_unique<InFlight>();
    sending->owner = this;
    sending->done = std::move(done);
    sending->url = baseUrl_ + request.path;
    sending->body = std::move(request.body);
    if (!sending->body.empty()) sending->headerText.insert(sending->headerText.end(), {"Content-Type", "application/json"});
    if (!request.bearerToken.empty())
        sending->headerText.insert(sending->headerText.end(), {"Authorization", "Bearer " + request.bearerToken});
    if (!request.idempotencyKey.empty())
        sending->headerText.insert(sending->headerText.end(), {"Idempotency-Key", request.idempotencyKey});
    for (const std::string& text : sending->headerText) sending->headers.push_back(text.c_str());
    sending->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::snprintf(attributes.requestMethod, sizeof attributes.requestMethod, "%s", request.method.c_str());
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;  // always from the network
    attributes.timeoutMSecs = kTimeoutMilliseconds;
    attributes.requestHeaders = sending->headers.data();
    if (!sending->body.empty()) {
        attributes.requestData = sending->body.data();
        attributes.requestDataSize = sending->body.size();
    }
    attributes.onsuccess = &FetchTransport::Finished;
    attributes.onerror = &FetchTransport::Finished;
    attributes.userData = sending.get();
    sending->startedAt = emscripten_get_now();
    // In flight before the fetch starts: a fetch that fails at once ends inside the call.
    inFlight_ = sending.release();
    emscripten_fetch(&attributes, inFlight_->url.c_str());
}

void FetchTransport::Finished(emscripten_fetch_t* fetch) {
    // Closing a fetch that never got under way ends it once more, with no one left to tell.
    if (!fetch->userData) return;
    std::unique_ptr<InFlight> sending(static_cast<InFlight*>(fetch->userData));
    fetch->userData = nullptr;
    gameservices::HttpResponse response;
    if (fetch->readyState == kDone && fetch->status != 0) {
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    } else if (emscripten_get_now() - sending->startedAt >= kTimeoutMilliseconds) {
        response.failure = "no answer in " + std::to_string(kTimeoutMilliseconds / 1000) + " s";
    } else {
        // The browser tells no more: the service down, unreachable, or not allowing this origin.
        response.failure = "no connection, or the service does not allow this page's origin";
    }
    emscripten_fetch_close(fetch);
    FetchTransport* transport = sending->owner;
    if (!transport) return;
    transport->inFlight_ = nullptr;
    sending->done(std::move(response));
    transport->SendNext();
}

}  // namespace backend

namespace netbackend {

std::shared_ptr<gameservices::HttpTransport> OpenServiceTransport(std::string baseUrl) {
    return std::make_shared<backend::FetchTransport>(std::move(baseUrl));
}

}  // namespace netbackend
