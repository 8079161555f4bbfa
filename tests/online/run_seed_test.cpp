// The game's run seeds are the server's: the same documented values as the server's own test.
#include <gtest/gtest.h>

#include "platform/gameservices/net/run_seed.h"

namespace online {
namespace {

TEST(RunSeed, TheGameDerivesTheSeedsTheServerChecks) {
    EXPECT_EQ(gameservices::DeriveRunSeed("cae2ee3ab43bdaae8922f84591378506", 1), 2409822314u);
    EXPECT_EQ(gameservices::DeriveRunSeed("cae2ee3ab43bdaae8922f84591378506", 2), 390198606u);
    EXPECT_EQ(gameservices::DeriveRunSeed("00000000000000000000000000000000", 0), 3040982292u);
}

}  // namespace
}  // namespace online
