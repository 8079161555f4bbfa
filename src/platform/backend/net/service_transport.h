// The HTTP the network game-services client goes through in this build: cpp-httplib on a
// thread of its own on the desktop (httplib_transport.h), the browser's fetch in the page
// (web/fetch_transport.h). The program picks neither by name.
#pragma once

#include <memory>
#include <string>

#include "platform/gameservices/net/http_transport.h"

namespace netbackend {

/// A transport to the service at `baseUrl` ("http://127.0.0.1:8080", "https://host").
std::shared_ptr<gameservices::HttpTransport> OpenServiceTransport(std::string baseUrl);

/// True when `url` is one a transport can use: http:// or https:// with a host.
inline bool IsUsableServiceUrl(const std::string& url) {
    for (const std::string prefix : {"http://", "https://"}) {
        if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

}  // namespace netbackend
