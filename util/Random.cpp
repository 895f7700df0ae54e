#include "util/Random.h"

namespace Utility {
namespace {

// Unseeded, the generator starts as if seeded with 1.
uint32_t g_state = 1;

} // namespace

void SeedRandom(uint32_t seed)
{
    g_state = seed;
}

int Random()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

} // namespace Utility
