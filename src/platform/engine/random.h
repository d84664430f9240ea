#pragma once
// Random: the engine's seeded random source. Deterministic for a seed on
// every platform (a xoshiro128** generator, no standard distributions).

#include <cstdint>
#include <memory>

namespace rj {

/// Where Random draws its bits from; the sim or tests may install their own.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  /// 32 uniformly distributed bits.
  virtual std::uint32_t NextU32() = 0;
};

/// The default generator (xoshiro128**, seeded through splitmix64).
class XoshiroRandom final : public RandomSource {
 public:
  explicit XoshiroRandom(std::uint32_t seed = 0) { Seed(seed); }
  void Seed(std::uint32_t seed) override;
  std::uint32_t NextU32() override;

 private:
  std::uint32_t s_[4];
};

class Random {
 public:
  /// Re-seeds the current source. Engine::Reset seeds the default source with 0.
  static void InitState(int seed);
  /// Uniform integer in [minInclusive, maxExclusive); min when they are equal;
  /// in (maxExclusive, minInclusive] when max < min.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [min, max], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1], both ends included.
  static float value();
  /// Installs a source (null restores the default generator).
  static void SetSource(std::shared_ptr<RandomSource> source);
  static RandomSource& source();
};

}  // namespace rj
