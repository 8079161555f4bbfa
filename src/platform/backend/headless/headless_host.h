// The headless platform for the program (see headless_app.h), without SDL in sight.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/app_host.h"

namespace backend {

/// Null with `error` set when the drawing surface cannot be made.
std::unique_ptr<AppHost> OpenHeadlessApp(RunSettings settings, std::string& error);

}  // namespace backend
