#include "run/record_salt.h"

#include <cstdlib>

namespace SploofGame {

std::string_view RecordSalt() {
    const char* configured = std::getenv(kRecordSaltVariable);
    return configured && *configured ? std::string_view(configured) : kDefaultRecordSalt;
}

}  // namespace SploofGame
