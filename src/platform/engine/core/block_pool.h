// Storage blocks for scene objects and components: a freed block is kept by its size (in steps
// of 16 bytes, up to 1 KiB) and handed out again for the next object of that size, so that the
// objects made and destroyed during play stop going to the heap once the first ones were made.
// Larger blocks come from the heap, and so does every block in sanitizer builds, where the
// heap's checks on freed memory matter more than its cost.
#pragma once

#include <cstddef>

namespace engine::BlockPool {

void* Allocate(std::size_t size);
/// Makes sure that at least `count` free blocks fit objects of `size`, so that the next
/// `count` allocations of that size do not reach the heap. The blocks missing are made in one
/// piece, which is not touched until its blocks are handed out. Does nothing where blocks come
/// from the heap.
void Reserve(std::size_t size, std::size_t count);
/// `size` is the one the block was allocated with.
void Free(void* memory, std::size_t size);

}  // namespace engine::BlockPool
