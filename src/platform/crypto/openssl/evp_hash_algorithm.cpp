#include "platform/crypto/openssl/evp_hash_algorithm.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

namespace crypto {
namespace {

// Takes the oldest queued OpenSSL error as text and clears the queue, so that a later failure
// is not reported with a stale reason.
std::string TakeOpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "no reason given";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

EvpHashAlgorithm::EvpHashAlgorithm(const char* name)
    : name_(name), md_(EVP_MD_fetch(nullptr, name, nullptr)) {
    if (!md_) {
        throw std::runtime_error(std::string("crypto: OpenSSL offers no ") + name +
                                 " digest: " + TakeOpenSslError());
    }
}

EvpHashAlgorithm::~EvpHashAlgorithm() { EVP_MD_free(md_); }

std::size_t EvpHashAlgorithm::Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const {
    static_assert(kMaxDigestBytes >= EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, md_, nullptr) != 1) {
        throw std::runtime_error(std::string("crypto: ") + name_ +
                                 " digest failed: " + TakeOpenSslError());
    }
    return length;
}

}  // namespace crypto
