// Box2D's memory: blocks of every size are apart, aligned and handed out again once freed; a
// world's memory comes from the region and all goes back with the world.
#include "physics_fixture.h"

#include <box2d/b2_settings.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/core/address_sanitizer.h"
#include "platform/engine/physics/box2d_memory.h"

namespace physics_test {
namespace {

using engine::Box2DMemory::BytesInUse;

class Box2DMemoryTest : public PhysicsTest {
protected:
    void SetUp() override {
#ifdef ENGINE_ADDRESS_SANITIZER
        GTEST_SKIP() << "Box2D keeps the heap under AddressSanitizer";
#endif
    }
};

TEST_F(Box2DMemoryTest, BlocksOfEverySizeAreApartAlignedAndHandedOutAgainOnceFreed) {
    // Small, exactly a class, just over one, Box2D's 16 KiB chunk, doubling arrays, and one
    // larger than the region, which the heap serves.
    const std::vector<int> sizes{0, 1, 16, 17, 100, 129, 640, 16384, 20000, 300000, (1 << 20) + 3, 20 << 20};
    const std::size_t before = BytesInUse();
    std::vector<std::uint8_t*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto* block = static_cast<std::uint8_t*>(b2Alloc_Default(sizes[i]));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(block, static_cast<int>(i + 1), static_cast<std::size_t>(sizes[i]));
        blocks.push_back(block);
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        for (int at : {0, sizes[i] / 2, sizes[i] - 1}) {
            EXPECT_EQ(blocks[i][at], i + 1) << "block of " << sizes[i] << " overwritten at " << at;
        }
    }
    const std::size_t held = BytesInUse() - before;
    EXPECT_GE(held, 16384u + 20000 + 300000 + (1 << 20));
    EXPECT_LT(held, 2u << 20);  // the largest went to the heap

    for (std::uint8_t* block : blocks) b2Free_Default(block);
    b2Free_Default(nullptr);
    EXPECT_EQ(BytesInUse(), before);
    // The region's blocks (all but the last) come back for the same sizes, asked for in the
    // reverse order of their freeing.
    for (std::size_t i = sizes.size() - 1; i-- > 0;) EXPECT_EQ(b2Alloc_Default(sizes[i]), blocks[i]) << sizes[i];
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) b2Free_Default(blocks[i]);
    EXPECT_EQ(BytesInUse(), before);
}

TEST_F(Box2DMemoryTest, AWorldsMemoryComesFromTheRegionAndAllGoesBackWithIt) {
    const std::size_t before = BytesInUse();
    {
        engine::Scene world;
        SceneObject& floor = world.CreateObject("Floor");
        floor.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
        floor.AddComponent<BoxCollider2D>().SetSize({40.0f, 1.0f});
        // More shapes than the shape tree's first nodes, resting on each other.
        for (int n = 0; n < 40; ++n) {
            SceneObject& ball = world.CreateObject("Ball");
            ball.transform().SetPosition({static_cast<float>(n % 10) - 5.0f, 1.0f + static_cast<float>(n / 10), 0.0f});
            ball.AddComponent<Rigidbody2D>();
            ball.AddComponent<CircleCollider2D>().SetRadius(0.45f);
        }
        for (int frame = 0; frame < 30; ++frame) world.Frame(kStep);
        EXPECT_GT(BytesInUse(), before + 16384) << "Box2D's memory does not come from the region";
    }
    EXPECT_EQ(BytesInUse(), before);
}

}  // namespace
}  // namespace physics_test
