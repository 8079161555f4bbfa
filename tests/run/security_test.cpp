#include "run/security.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/crypto/md5.h"
#include "platform/crypto/sha256.h"
#include "run/record_salt.h"

namespace {

// FIPS 180-4's example message "abc".
constexpr const char* kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Security, HashIsLowerCaseHexOfTheDigestOfTheText) {
    const auto sha256 = crypto::SHA256::Create();
    EXPECT_EQ(Security::GetHash(*sha256, "abc"), kAbcSha256);
    // Any algorithm the platform offers serves; the caller keeps the object.
    const auto md5 = crypto::MD5::Create();
    EXPECT_EQ(Security::GetHash(*md5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Security::GetHash(*sha256, "abc"), kAbcSha256);
    // Into reused storage: the old text is replaced, whatever its length.
    std::string reused(100, 'x');
    Security::GetHash(*md5, "abc", reused);
    EXPECT_EQ(reused, "900150983cd24fb0d6963f7d28e17f72");
    Security::GetHash(*sha256, "abc", reused);
    EXPECT_EQ(reused, kAbcSha256);
}

TEST(Security, VerifyIgnoresCaseAndNothingElse) {
    const auto sha256 = crypto::SHA256::Create();
    const std::string lower = kAbcSha256;
    std::string upper = lower;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mixed = lower;
    mixed[0] = 'B';

    struct Case {
        std::string hash;
        bool valid;
    };
    const Case cases[] = {
        {lower, true},
        {upper, true},
        {mixed, true},
        {" " + lower, false},
        {lower + " ", false},
        {lower + "\n", false},
        {lower.substr(0, 63), false},
        {"", false},
        {lower.substr(0, 63) + "e", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Security::VerifyHash(*sha256, "abc", c.hash), c.valid) << '"' << c.hash << '"';
    }
}

TEST(RecordSalt, IsASettingWithA44CharacterDefault) {
    ASSERT_EQ(SploofGame::kDefaultRecordSalt.size(), 44u);
    for (char c : SploofGame::kDefaultRecordSalt) EXPECT_TRUE(c >= 0x20 && c < 0x7f);

    ::unsetenv(SploofGame::kRecordSaltVariable);
    EXPECT_EQ(SploofGame::RecordSalt(), SploofGame::kDefaultRecordSalt);
    ::setenv(SploofGame::kRecordSaltVariable, "", 1);
    EXPECT_EQ(SploofGame::RecordSalt(), SploofGame::kDefaultRecordSalt);
    ::setenv(SploofGame::kRecordSaltVariable, "Another sentence that this build keeps hidden", 1);
    EXPECT_EQ(SploofGame::RecordSalt(), "Another sentence that this build keeps hidden");
    ::unsetenv(SploofGame::kRecordSaltVariable);
}

}  // namespace
