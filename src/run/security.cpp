#include "run/security.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "platform/crypto/hex.h"

namespace {
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string Security::GetHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input) {
    std::string hash;
    GetHash(hashAlgorithm, input, hash);
    return hash;
}

void Security::GetHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input, std::string& out) {
    crypto::HashAlgorithm::DigestBytes digest;
    const std::size_t length = hashAlgorithm.ComputeHash(input, digest);
    out.clear();
    crypto::AppendHexLower(std::span(digest.data(), length), out);
}

bool Security::VerifyHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input, std::string_view hash) {
    const std::string computed = GetHash(hashAlgorithm, input);
    return std::equal(computed.begin(), computed.end(), hash.begin(), hash.end(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}
