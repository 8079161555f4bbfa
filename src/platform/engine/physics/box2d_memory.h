// Where Box2D's memory comes from. Box2D takes all of its memory through b2Alloc_Default and
// b2Free_Default, and the program defines both in place of the library's: blocks are carved
// out of one region, reserved when the first world is made, and a freed block is kept by its
// size for the next request of that size. The world growing in play (its first contact
// blocks, its shape tree, its move and pair buffers doubling) therefore never reaches the heap.
// Requests the region cannot hold go to the heap. Under AddressSanitizer Box2D keeps the heap,
// so that the sanitizer sees every block.
#pragma once

#include <cstddef>

namespace engine::Box2DMemory {

/// Bytes of the region handed to Box2D and not given back; 0 under AddressSanitizer.
std::size_t BytesInUse();

}  // namespace engine::Box2DMemory
