// Philox4x64-10, the counter-based generator of Salmon, Moraes, Dror and
// Shaw ("Parallel random numbers: as easy as 1, 2, 3", 2011): four 64-bit
// words from a counter of four words under a key of two, a pure function of
// the two. So a draw is found from where it is used (the path, the row) and
// the seed alone, on any thread in any order, and two keys give streams
// that are unrelated, not shifted copies of one stream.
#pragma once

#include <array>
#include <cstdint>

namespace morva {

using PhiloxWords = std::array<std::uint64_t, 4>;
using PhiloxKey = std::array<std::uint64_t, 2>;

[[gnu::always_inline]] inline PhiloxWords philox4x64(PhiloxWords c, PhiloxKey k) {
  constexpr std::uint64_t kMultiplier0 = 0xD2E7470EE14C6C93ULL, kMultiplier1 = 0xCA5A826395121157ULL;
  constexpr std::uint64_t kWeyl0 = 0x9E3779B97F4A7C15ULL, kWeyl1 = 0xBB67AE8584CAA73BULL;
  for (int round = 0; round < 10; ++round) {
    if (round > 0) k[0] += kWeyl0, k[1] += kWeyl1;
    const unsigned __int128 p0 = static_cast<unsigned __int128>(kMultiplier0) * c[0];
    const unsigned __int128 p1 = static_cast<unsigned __int128>(kMultiplier1) * c[2];
    c = {static_cast<std::uint64_t>(p1 >> 64) ^ c[1] ^ k[0], static_cast<std::uint64_t>(p1),
         static_cast<std::uint64_t>(p0 >> 64) ^ c[3] ^ k[1], static_cast<std::uint64_t>(p0)};
  }
  return c;
}

}  // namespace morva
