/*
 * Gives the bytes of heap in use, from the sanitizer's own counter under AddressSanitizer and
 * otherwise from glibc's mallinfo2().
 */
#include "tests/support/uHeap.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARVO_ASAN 1
#endif

#ifdef TARVO_ASAN
#include <sanitizer/allocator_interface.h>
size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
size_t HeapInUse() { return mallinfo2().uordblks; }
#endif
