#include "run/record_salt.h"

#include <cstdlib>

namespace SploofGame {

std::string RecordSalt() {
    const char* configured = std::getenv(kRecordSaltVariable);
    return configured && *configured ? std::string(configured) : std::string(kDefaultRecordSalt);
}

}  // namespace SploofGame
