/*
 * One shared Mersenne Twister; the same seed repeats the same sequence.
 */
#include "convert/random.h"

#include <random>

static std::mt19937 Generator;

void SeedRandom(uint32_t seed)
{
    Generator.seed(seed);
}

int32_t RandomBelow(int32_t n)
{
    return std::uniform_int_distribution<int32_t>(0, n - 1)(Generator);
}
