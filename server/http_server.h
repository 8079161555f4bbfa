// The API over HTTP (cpp-httplib), or HTTPS with the settings' certificate and key: each
// request becomes an api Request, each answer goes back with one log line (method, route,
// status, time, player; never a token or a body) and a count in the metrics. Pages of the
// settings' corsOrigins get their preflights answered and the CORS headers on every answer.
#pragma once

#include <functional>
#include <memory>

#include "api.h"
#include "cors.h"
#include "settings.h"

namespace httplib {
class Server;
}

namespace sploofserver {

class HttpServer {
public:
    HttpServer(Api& api, Metrics& metrics, const ServerSettings& settings);
    ~HttpServer();
    /// Binds the settings' address and port; returns the port (useful when the port was 0).
    int Bind();
    /// Serves until Stop.
    void Serve();
    void Stop();
    std::string Url(int port) const;

private:
    Api& api_;
    Metrics& metrics_;
    const ServerSettings& settings_;
    const CorsPolicy cors_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace sploofserver
