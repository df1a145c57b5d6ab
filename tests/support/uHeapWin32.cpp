// Windows: the C runtime's heap, walked block by block (slow, but only
// called a few times per test).
#include <malloc.h>

#include "tests/support/uHeap.h"

size_t HeapInUse() {
  _HEAPINFO entry{};
  size_t used = 0;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  return used;
}
