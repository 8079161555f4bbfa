#include "platform/crypto/md5.h"

#include "platform/crypto/openssl/evp_hash_algorithm.h"

namespace crypto {

std::unique_ptr<HashAlgorithm> MD5::Create() { return std::make_unique<EvpHashAlgorithm>("MD5"); }

}  // namespace crypto
