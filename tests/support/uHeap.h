// Bytes of heap in use by the process: for tests that memory stays flat.
// One implementation per system (uHeapGlibc.cpp, uHeapWin32.cpp).
#pragma once

#include <cstddef>

size_t HeapInUse();
