// The heap accounting that the memory tests rely on: it must see blocks
// come and go, or "memory stays flat" would hold whatever leaked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/support/uHeap.h"

namespace {

TEST(HeapAccounting, SeesBlocksComeAndGo) {
  struct Case {
    size_t Count;
    size_t Size;
  };
  // Small blocks, as the game's bodies and records are, and blocks of tens
  // of kilobytes, as Box2D's chunks and grown vectors are (below glibc's
  // 128 KB threshold for blocks of their own).
  const Case cases[] = {{1000, 100}, {20, 50 * 1024}};
  for (const Case &c : cases) {
    std::vector<void *> blocks;
    std::vector<std::unique_ptr<char[]>> arrays;
    blocks.reserve(c.Count);
    arrays.reserve(c.Count);
    const size_t before = HeapInUse();
    for (size_t i = 0; i < c.Count; ++i) {
      blocks.push_back(std::malloc(c.Size));
      arrays.emplace_back(new char[c.Size]);
      static_cast<char *>(blocks.back())[0] = arrays.back()[0] = static_cast<char>(i);
    }
    EXPECT_GE(HeapInUse(), before + 2 * c.Count * c.Size) << c.Count << " x " << c.Size;
    for (void *block : blocks) std::free(block);
    arrays.clear();
    EXPECT_LT(HeapInUse(), before + 16 * 1024) << c.Count << " x " << c.Size;
  }
}

}  // namespace
