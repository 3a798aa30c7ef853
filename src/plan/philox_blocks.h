// Many Philox4x64-10 blocks at once (philox.h): at the processor level
// x86-64-v4 on the vector units, eight to a register and up to four
// registers side by side (the 64-bit products made of 32-bit ones), else
// one by one; the same words either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "plan/philox.h"

namespace morva {

// For i < n: words[w][i] = philox4x64({first[i], second[i], third, 0},
// key)[w].
void philoxBlocks(const std::uint64_t* first, const std::uint64_t* second, std::uint64_t third, std::size_t n,
                  PhiloxKey key, const std::array<std::uint64_t*, 4>& words);

}  // namespace morva
