// ENGINE_ADDRESS_SANITIZER is defined in builds under AddressSanitizer (GCC's and Clang's ways of
// saying so), where the engine's pools step aside and every block comes from the heap, so that
// the sanitizer sees each object's own memory.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_SANITIZER 1
#endif
#endif
