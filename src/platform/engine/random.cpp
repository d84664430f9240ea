/*
 * Draws random integers and floats from one replaceable, process-wide source. Current holds that
 * source and starts with a generator built from 0, so runs repeat until it is reseeded or
 * replaced. Integer ranges may take several draws because of rejection, while a float takes one.
 */
#include "platform/engine/random.h"

namespace rj {
namespace {

// Advances `x` in place, so repeated calls give successive words.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `k` must lie in 1 to 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::shared_ptr<RandomSource>& Current() {
  static std::shared_ptr<RandomSource> source = std::make_shared<XoshiroRandom>(0);
  return source;
}

// Uniform in [0, span) without modulo bias (Lemire's multiply-and-reject).
std::uint32_t Below(std::uint32_t span) {
  RandomSource& src = *Current();
  std::uint64_t m = static_cast<std::uint64_t>(src.NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For span 6 it is 4: rejecting low words 0 to 3 leaves 4294967292
    // draws, exactly 715827882 for each result. The threshold is below span, so the outer test
    // often avoids the division.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(src.NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace

// Mixing gives nonzero state even for seed 0; an all-zero state would produce zeros forever.
void XoshiroRandom::Seed(std::uint32_t seed) {
  std::uint64_t x = seed;
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix64(x);
    s_[i] = static_cast<std::uint32_t>(v);
    s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
}

std::uint32_t XoshiroRandom::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

void Random::InitState(int seed) { Current()->Seed(static_cast<std::uint32_t>(seed)); }

int Random::Range(int minInclusive, int maxExclusive) {
  // Takes no draw, unlike the float version, which advances the source even for equal bounds.
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive < maxExclusive) {
    // Subtracting in 64 bits keeps the widest range, INT_MIN to INT_MAX, from overflowing.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
  }
  // Reversed bounds still include the first argument and exclude the second: Range(5, 2) has span
  // 3 and gives 3, 4 or 5.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
  return static_cast<int>(static_cast<std::int64_t>(maxExclusive) + 1 + Below(span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
  return static_cast<float>(Current()->NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

void Random::SetSource(std::shared_ptr<RandomSource> source) {
  // Null puts back a generator built from 0, so Current is not left empty.
  Current() = source ? std::move(source) : std::make_shared<XoshiroRandom>(0);
}

RandomSource& Random::source() { return *Current(); }

}  // namespace rj
