// Linux: glibc's count of the bytes in use, or, under AddressSanitizer,
// the sanitizer's, since it replaces malloc.
#include <malloc.h>

#include "tests/support/uHeap.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_ASAN 1
#endif
#endif

#ifdef TARVO_ASAN
// Part of the sanitizer runtime's public interface; GCC ships no header
// that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
size_t HeapInUse() { return mallinfo2().uordblks; }
#endif
