// Bytes of heap in use by the process: for tests that memory stays flat.
// One implementation per system (uHeapGlibc.cpp, uHeapWin32.cpp).
// Under AddressSanitizer the sanitizer's allocator is asked, since it
// replaces malloc; otherwise glibc's.
#pragma once

#include <cstddef>

size_t HeapInUse();
