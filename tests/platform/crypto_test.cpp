#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/openssl/evp_hash_algorithm.h"
#include "platform/crypto/sha256.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using crypto::HashAlgorithm;

struct KnownDigest {
    const char* algorithm;
    std::function<std::unique_ptr<HashAlgorithm>()> create;
    std::string message;
    const char* hex;
};

const std::string kMillionA(1'000'000, 'a');

// FIPS 180-4 examples for SHA-256 and the RFC 1321 test suite for MD5.
const KnownDigest kKnownDigests[] = {
    {"SHA256", crypto::SHA256::Create, "",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"SHA256", crypto::SHA256::Create, "abc",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"SHA256", crypto::SHA256::Create, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"SHA256", crypto::SHA256::Create, kMillionA,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"MD5", crypto::MD5::Create, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"MD5", crypto::MD5::Create, "a", "0cc175b9c0f1b6a831c399e269772661"},
    {"MD5", crypto::MD5::Create, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"MD5", crypto::MD5::Create, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"MD5", crypto::MD5::Create, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"MD5", crypto::MD5::Create,
     "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(HashAlgorithm, ComputesKnownDigestsInLowerCaseHex) {
    for (const KnownDigest& known : kKnownDigests) {
        SCOPED_TRACE(std::string(known.algorithm) + " of " + known.message.substr(0, 20));
        const std::unique_ptr<HashAlgorithm> hash = known.create();
        const std::vector<std::uint8_t> digest = hash->ComputeHash(known.message);
        EXPECT_EQ(crypto::ToHexLower(digest), known.hex);
        // One object serves several calls, and the byte form gives the same digest.
        const std::vector<std::uint8_t> bytes(known.message.begin(), known.message.end());
        EXPECT_EQ(hash->ComputeHash(bytes), digest);
    }
}

TEST(HashAlgorithm, DigestsTheUtf8BytesOfText) {
    const auto hash = crypto::SHA256::Create();
    const std::vector<std::uint8_t> eAcute{0xC3, 0xA9};
    EXPECT_EQ(hash->ComputeHash("\xC3\xA9"), hash->ComputeHash(eAcute));
    EXPECT_NE(hash->ComputeHash("\xC3\xA9"), hash->ComputeHash("e"));
}

TEST(HashAlgorithm, MissingAlgorithmThrowsWithItsName) {
    try {
        crypto::EvpHashAlgorithm digest("NO-SUCH-DIGEST");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("NO-SUCH-DIGEST"), std::string::npos) << e.what();
    }
}

TEST(ToHexLower, WritesTwoLowerCaseDigitsPerByteInOrder) {
    EXPECT_EQ(crypto::ToHexLower(std::vector<std::uint8_t>{}), "");
    EXPECT_EQ(crypto::ToHexLower(std::vector<std::uint8_t>{0x00, 0x0F, 0xA0, 0xFF, 0x5C}), "000fa0ff5c");
}

}  // namespace
