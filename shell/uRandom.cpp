/*
 * Keeps one generator for the whole program and draws bounded integers from it.
 */
#include "shell/uRandom.h"

#include <random>

namespace {

std::mt19937 &Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

void Randomize(uint32_t seed) { Generator().seed(seed); }

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  // Both bounds are inclusive: n = 6 gives 0 to 5.
  return std::uniform_int_distribution<int32_t>(0, n - 1)(Generator());
}
