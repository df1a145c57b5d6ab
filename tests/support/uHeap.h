// Bytes of heap in use by the process: for tests that memory stays flat.
// Under AddressSanitizer the sanitizer's allocator is asked, since it
// replaces malloc; otherwise glibc's.
#pragma once

#include <cstddef>

size_t HeapInUse();
