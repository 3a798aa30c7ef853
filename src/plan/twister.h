// The 64-bit Mersenne Twister whose output the C++ standard fixes (the
// draws of std::mt19937_64 for the same seed, one for one), with a quick
// skip: going past draws without tempering them, a whole turn of the state
// at a time, so that the market's shocks can be made in runs on several
// threads, each run starting from a copy at its first draw.
#pragma once

#include <array>
#include <cstdint>

namespace morva {

class Twister64 {
 public:
  explicit Twister64(std::uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < kWords; ++i)
      state_[i] = 6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
    next_ = kWords;
  }

  std::uint64_t operator()() {
    if (next_ >= kWords) turn();
    std::uint64_t y = state_[next_++];
    y ^= (y >> 29) & 0x5555555555555555ULL;
    y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    return y ^ (y >> 43);
  }

  // Goes past `count` draws.
  void skip(std::uint64_t count) {
    const std::uint64_t left = kWords - next_;
    if (count <= left) {
      next_ += count;
      return;
    }
    count -= left;
    for (; count > kWords; count -= kWords) turn();
    turn();
    next_ = count;
  }

 private:
  static constexpr std::size_t kWords = 312, kMiddle = 156;
  static constexpr std::uint64_t kUpper = ~0ULL << 31, kLower = ~kUpper;

  static std::uint64_t mixed(std::uint64_t high, std::uint64_t low, std::uint64_t far) {
    const std::uint64_t y = (high & kUpper) | (low & kLower);
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & 0xB5026F5AA96619E9ULL);  // no branch on a random bit
  }

  // Every word of the state anew, in order, each from words already new
  // where they come before it.
  void turn() {
    std::size_t i = 0;
    for (; i < kWords - kMiddle; ++i) state_[i] = mixed(state_[i], state_[i + 1], state_[i + kMiddle]);
    for (; i < kWords - 1; ++i) state_[i] = mixed(state_[i], state_[i + 1], state_[i + kMiddle - kWords]);
    state_[kWords - 1] = mixed(state_[kWords - 1], state_[0], state_[kMiddle - 1]);
    next_ = 0;
  }

  std::array<std::uint64_t, kWords> state_;
  std::size_t next_ = kWords;
};

}  // namespace morva
