// MD5 over libmd (the digests of BSD's libc, without OpenSSL's weight).
#include "platform/crypto/md5.h"

#include <md5.h>

namespace crypto {
namespace {
class LibmdMd5 final : public HashAlgorithm {
    std::size_t Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const override {
        static_assert(kMaxDigestBytes >= MD5_DIGEST_LENGTH);
        MD5_CTX context;
        MD5Init(&context);
        MD5Update(&context, bytes.data(), bytes.size());
        MD5Final(digest.data(), &context);
        return MD5_DIGEST_LENGTH;
    }
};
}  // namespace

std::unique_ptr<HashAlgorithm> MD5::Create() { return std::make_unique<LibmdMd5>(); }

}  // namespace crypto
