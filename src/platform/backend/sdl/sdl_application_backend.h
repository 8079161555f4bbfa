// Application services on the desktop and phones through SDL: web pages open in the system's
// browser with SDL_OpenURL. On the Linux desktop SDL hands the page to xdg-open and reports
// success even when that program is missing, so its presence is checked first.
#pragma once

#include "platform/engine/core/application.h"

namespace backend {

class SdlApplicationBackend : public engine::ApplicationBackend {
public:
    bool OpenURL(const std::string& url) override;
};

}  // namespace backend
