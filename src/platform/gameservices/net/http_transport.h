// What the network game-services client needs of HTTP: a request sent to the service, off the
// main thread, and its answer handed back later. A native HTTP library stands behind it on the
// desktop and the browser's fetch on the web; the client never waits for either.
#pragma once

#include <functional>
#include <string>

namespace gameservices {

struct HttpRequest {
    std::string method;  // GET, POST, PUT, PATCH, DELETE
    std::string path;    // from the service's root, with the query: "/v1/me"
    std::string bearerToken;     // sent as "Authorization: Bearer <token>" when not empty
    std::string idempotencyKey;  // sent as "Idempotency-Key" when not empty
    std::string body;            // JSON, or empty
};

struct HttpResponse {
    /// The HTTP status; 0 when no answer came (no connection, a timeout, a broken reply).
    int status = 0;
    std::string body;
    /// Why no answer came, for the log; empty when one did.
    std::string failure;

    bool answered() const { return status != 0; }
};

class HttpTransport {
public:
    using Done = std::function<void(HttpResponse response)>;

    virtual ~HttpTransport() = default;
    /// Sends `request` and returns at once; `done` runs exactly once, on any thread, with the
    /// answer. Requests are sent in the order given.
    virtual void Send(HttpRequest request, Done done) = 0;
    /// The service's address, for the log.
    virtual std::string Describe() const = 0;
};

}  // namespace gameservices
