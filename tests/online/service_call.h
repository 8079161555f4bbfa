// One request to the service from the test itself, answered before it returns: what another
// player's device, or a look at the server's state, does beside the client under test.
#pragma once

#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/backend/net/httplib_transport.h"
#include "support/read_text.h"

namespace online {

struct CallAnswer {
    int status = 0;
    nlohmann::json body;
};

inline CallAnswer Call(const std::string& url, gameservices::HttpRequest request) {
    netbackend::HttplibTransport transport(url);
    std::promise<gameservices::HttpResponse> answered;
    transport.Send(std::move(request), [&](gameservices::HttpResponse response) { answered.set_value(response); });
    const gameservices::HttpResponse response = answered.get_future().get();
    return {response.status, nlohmann::json::parse(response.body, nullptr, false)};
}

/// A session token of the player whose device secret is kept in `dataDir`.
inline std::string TokenOf(const std::string& url, const std::filesystem::path& dataDir) {
    std::string secret = support::ReadText(dataDir / "services" / "device_secret");
    while (!secret.empty() && secret.back() == '\n') secret.pop_back();
    const CallAnswer a = Call(url, {"POST", "/v1/sessions", {}, {}, nlohmann::json{{"deviceSecret", secret}}.dump()});
    return a.status == 200 ? a.body.value("token", "") : std::string();
}

}  // namespace online
