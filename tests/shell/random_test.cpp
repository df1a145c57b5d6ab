// The program's one random generator: Random(n) gives every whole number
// from 0 to n - 1 and no other, and a seed replays its numbers.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "shell/uRandom.h"

namespace {

TEST(Random, DrawsEveryNumberBelowNAndNoOther) {
  Randomize(3);
  for (int32_t n : {1, 2, 3, 8, 75}) {
    SCOPED_TRACE(n);
    std::set<int32_t> seen;
    for (int i = 0; i < 100 * n; ++i) {
      const int32_t number = Random(n);
      ASSERT_GE(number, 0);
      ASSERT_LT(number, n);
      seen.insert(number);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  }
  for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(Random(n), 0) << n;
}

TEST(Random, SameSeedSameNumbers) {
  const auto numbers = [](uint32_t seed) {
    Randomize(seed);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 20; ++i) drawn.push_back(Random(1000));
    return drawn;
  };
  EXPECT_EQ(numbers(77), numbers(77));
  EXPECT_NE(numbers(77), numbers(78));
}

}  // namespace
