#include "plan/philox_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plan/cpu_levels.h"

namespace morva {
namespace {

// The blocks made many at a time are philox4x64's, on every level, for
// counters and keys of all sizes, in runs that end between the vector
// units' groups of eight, and that take their groups of thirty-two, sixteen
// and eight in every mix.
TEST(PhiloxBlocks, AreTheBlocksMadeOneByOne) {
  std::mt19937_64 engine(17);
  for (std::size_t n : {0, 1, 7, 8, 9, 24, 31, 57, 100, 4099}) {
    std::vector<std::uint64_t> first(n), second(n);
    for (std::size_t i = 0; i < n; ++i) {
      first[i] = i % 3 ? engine() : i;
      second[i] = i % 5 ? engine() : 0xFFFFFFFFFFFFFFFFULL - i;
    }
    const std::uint64_t third = n % 2 ? engine() : 0;
    const PhiloxKey key{engine(), n % 3 ? engine() : 0};
    const std::vector<CpuLevel> levels = cpuLevels();
    for (CpuLevel level : levels) {
      setLaneLevel(level);
      std::vector<std::uint64_t> words(4 * n + 4);
      philoxBlocks(first.data(), second.data(), third, n, key,
                   {words.data(), words.data() + n, words.data() + 2 * n, words.data() + 3 * n});
      for (std::size_t i = 0; i < n; ++i) {
        const PhiloxWords expected = philox4x64({first[i], second[i], third, 0}, key);
        for (std::size_t w = 0; w < 4; ++w)
          ASSERT_EQ(words[w * n + i], expected[w]) << cpuLevelName(level) << " n " << n << " block " << i;
      }
    }
    setLaneLevel(levels.back());
  }
}

}  // namespace
}  // namespace morva
