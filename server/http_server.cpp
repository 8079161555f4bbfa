/*
 * Puts one catch-all handler in front of Api::Handle and leaves sockets, parsing and threads to
 * cpp-httplib. The constructor wires it all up: an allowed preflight is answered before routing,
 * other requests are converted by ToRequest, timed, counted and logged, and the post-routing step
 * adds the CORS headers. Bind must come before Serve, which blocks until Stop is called from
 * another thread. Api, Metrics and the settings are held by reference, so they must outlive the
 * server.
 */
#include "http_server.h"

#include <httplib.h>

#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "log.h"

namespace sploofserver {
namespace {
Request ToRequest(const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    // The multimap keeps a parameter that is given more than once.
    for (const auto& [key, value] : req.params) r.query.emplace(key, value);
    r.authorization = req.get_header_value("Authorization");
    r.idempotencyKey = req.get_header_value("Idempotency-Key");
    r.body = req.body;
    return r;
}
}  // namespace

HttpServer::HttpServer(Api& api, Metrics& metrics, const ServerSettings& settings)
    : api_(api), metrics_(metrics), settings_(settings), cors_(settings.corsOrigins) {
    if (settings.tlsCertificate.empty()) {
        server_ = std::make_unique<httplib::Server>();
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(settings.tlsCertificate.c_str(), settings.tlsKey.c_str());
        // An SSLServer reports a bad certificate or key only through is_valid, so it is checked
        // here, before any port is bound.
        if (!tls->is_valid()) throw std::runtime_error("the TLS certificate or key cannot be used");
        server_ = std::move(tls);
    }
    const int threads = settings.threads;
    // The factory runs later, when listening starts, so it captures the number by value;
    // cpp-httplib takes ownership of the pool.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server_->set_payload_max_length(settings.maxBodyBytes);
    // Answers go out at once: with Nagle's algorithm a keep-alive client waits for the delayed
    // acknowledgement (40 ms a request over loopback).
    server_->set_tcp_nodelay(true);
    // Both timeouts are 10 seconds and 0 microseconds.
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        // The steady clock cannot jump when the system time is set, so a duration is never
        // negative.
        const auto started = std::chrono::steady_clock::now();
        const Response answer = api_.Handle(ToRequest(req));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        res.set_content(answer.body, answer.contentType.c_str());
        // Counting by the route's pattern and not by the path keeps one metrics entry for a route,
        // whatever ids its paths contain.
        metrics_.CountRequest(req.method, answer.route, answer.status, seconds);
        LogLine(fmt::format("{} {} {} {} {:.1f}ms player={}{}", req.remote_addr, req.method, answer.route, answer.status,
                            seconds * 1000, answer.playerId.empty() ? "-" : answer.playerId,
                            answer.fault.empty() ? "" : " fault=" + answer.fault));
    };
    // The patterns match every path because Api::Handle does the routing, unknown paths included.
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    server_->Put(".*", handle);
    server_->Patch(".*", handle);
    server_->Delete(".*", handle);
    server_->Options(".*", handle);
    // What cpp-httplib refuses before routing (a body over the cap, a malformed request line).
    server_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // cpp-httplib calls this for any status of 400 or more, also for errors the handler above
        // has already answered and counted. A body that is already there marks those and is left
        // alone.
        if (!res.body.empty()) return;
        const bool tooLarge = res.status == 413;
        res.set_content(nlohmann::json{{"error", tooLarge ? "too_large" : "bad_request"},
                                       {"message", tooLarge ? "the body is too large" : "the request is malformed"}}
                            .dump(),
                        "application/json");
        metrics_.CountRequest(req.method.empty() ? "-" : req.method, "refused", res.status, 0);
        LogLine(fmt::format("{} {} refused {}", req.remote_addr, req.method.empty() ? "-" : req.method, res.status));
    });
    // A browser asks before a cross-origin call with these headers (a preflight); an origin not
    // listed goes on to the API like any other request, and hears nothing of CORS.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        // An OPTIONS request counts as a preflight only with the Access-Control-Request-Method
        // header and a listed origin; otherwise Unhandled passes it on to the catch-all route.
        if (req.method != "OPTIONS" || !req.has_header("Access-Control-Request-Method") || !cors_.Allows(origin))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 204;
        for (const auto& [name, value] : CorsPolicy::PreflightHeaders(origin)) res.set_header(name, value);
        metrics_.CountRequest(req.method, "preflight", res.status, 0);
        LogLine(fmt::format("{} {} preflight {} origin={}", req.remote_addr, req.method, res.status, origin));
        return httplib::Server::HandlerResponse::Handled;
    });
    // Every answer, the API's and those refused before it, tells an allowed origin's page it
    // may read it.
    server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!cors_.Active()) return;
        // Set even when this origin is not allowed: the answer depends on Origin, and a shared
        // cache must not give one origin's copy to another.
        res.set_header("Vary", "Origin");
        const std::string origin = req.get_header_value("Origin");
        // set_header appends instead of replacing, so an answer that already has the header, such
        // as a preflight, would carry it twice.
        if (!cors_.Allows(origin) || res.has_header("Access-Control-Allow-Origin")) return;
        for (const auto& [name, value] : CorsPolicy::AnswerHeaders(origin)) res.set_header(name, value);
    });
    // The exception's text is not sent; the client gets a fixed body.
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"error":"internal","message":"the server failed on this request"})", "application/json");
    });
}

// Defined here because the unique_ptr needs the complete httplib::Server to delete it, and the
// header only declares that class.
HttpServer::~HttpServer() = default;

// Returns -1 when binding fails; for port 0 the system picks a free port and its number is
// returned.
int HttpServer::Bind() {
    if (settings_.port == 0) return server_->bind_to_any_port(settings_.listen.c_str());
    return server_->bind_to_port(settings_.listen.c_str(), settings_.port) ? settings_.port : -1;
}

void HttpServer::Serve() { server_->listen_after_bind(); }

void HttpServer::Stop() { server_->stop(); }

std::string HttpServer::Url(int port) const {
    // A colon means an IPv6 address, which needs brackets in a URL to keep its colons apart from
    // the port's: ::1 becomes [::1].
    const std::string host = settings_.listen.find(':') != std::string::npos ? "[" + settings_.listen + "]" : settings_.listen;
    return fmt::format("{}://{}:{}", settings_.tlsCertificate.empty() ? "http" : "https", host, port);
}

}  // namespace sploofserver
