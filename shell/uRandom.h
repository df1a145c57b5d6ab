// The program's one pseudo-random generator. The shell seeds it from the
// system's millisecond tick count at start, so every run differs; tests seed it
// themselves to replay a run.
#pragma once

#include <cstdint>

void Randomize(uint32_t seed);

// A uniform integer from 0 to n - 1; 0 when n is not positive.
int32_t Random(int32_t n);
