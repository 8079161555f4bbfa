// SPLOOF_TEST_UNDER_ASAN is defined when the tests are built with AddressSanitizer, whose
// programs reserve terabytes of address space: no verification may then cap it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SPLOOF_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPLOOF_TEST_UNDER_ASAN 1
#endif
#endif
