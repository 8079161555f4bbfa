// The server's log: one line at a time on standard error, with the UTC time first. Callers
// never pass a secret (tokens, device secrets, bodies).
#pragma once

#include <string_view>

namespace sploofserver {

void LogLine(std::string_view text);

}  // namespace sploofserver
