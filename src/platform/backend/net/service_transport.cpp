#include "platform/backend/net/service_transport.h"

#include "platform/backend/net/httplib_transport.h"

namespace netbackend {

std::shared_ptr<gameservices::HttpTransport> OpenServiceTransport(std::string baseUrl) {
    return std::make_shared<HttplibTransport>(std::move(baseUrl));
}

}  // namespace netbackend
