// Windows: the C runtime's heap cannot be asked how much of it is in use
// (Wine's heap walk misses most blocks), so the test binary counts for
// itself. It is linked with --wrap for malloc, calloc, realloc and free
// (tests/CMakeLists.txt): every call from the game, Box2D, the C++ library
// and the tests comes here first. Blocks that the C runtime allocates inside
// itself and the caller frees can only lower the count.
#include <malloc.h>

#include <atomic>
#include <cstdint>

#include "tests/support/uHeap.h"

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);
}

namespace {

std::atomic<int64_t> inUse{0};

void Count(void *block, int64_t sign) {
  if (block != nullptr) inUse += sign * static_cast<int64_t>(_msize(block));
}

}  // namespace

extern "C" {

void *__wrap_malloc(size_t size) {
  void *block = __real_malloc(size);
  Count(block, +1);
  return block;
}

void *__wrap_calloc(size_t count, size_t size) {
  void *block = __real_calloc(count, size);
  Count(block, +1);
  return block;
}

void *__wrap_realloc(void *block, size_t size) {
  const int64_t before = block != nullptr ? static_cast<int64_t>(_msize(block)) : 0;
  void *moved = __real_realloc(block, size);
  if (moved != nullptr) {
    inUse += static_cast<int64_t>(_msize(moved)) - before;
  } else if (size == 0) {
    inUse -= before;  // realloc to nothing frees the block
  }
  return moved;
}

void __wrap_free(void *block) {
  Count(block, -1);
  __real_free(block);
}

}  // extern "C"

// Offset so that a count lowered below its start cannot wrap around.
size_t HeapInUse() { return static_cast<size_t>((int64_t{1} << 40) + inUse.load()); }
