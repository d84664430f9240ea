#pragma once
// A balance target: the progression curve a designer asks for, and which
// tuning variables the fit may move. Written as JSON (docs/fit.md):
//
//   {"rounds": 10, "videos": true, "first_round_m": [100, 200],
//    "distance_ratio_to_round_1": {"10": 4.0}, "levels_per_round": [1, 6],
//    "vary": {"F_JETPACK_POWER_MULTIPLIER": [1.0, 1.05]}}

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

/// A closed interval [lo, hi].
struct Range {
  double lo = 0, hi = 0;
};

/// One wanted value: met while the played value lies within `tolerance`
/// (relative: 0.1 is ±10 %) of `value`.
struct PointTerm {
  double value = 0;
  double tolerance = 0.1;
  double weight = 1;
};

/// What one played curve (with or without the payout videos) must show.
struct CurveTarget {
  bool videos = true;
  std::optional<Range> firstRound;  ///< metres flown in round 1
  double firstRoundWeight = 1;
  std::map<int, PointTerm> ratioToRound1;  ///< round -> distance / round 1's distance
  std::map<int, PointTerm> distance;       ///< round -> metres
  std::optional<Range> levelsPerRound;     ///< levels bought in a round
  int levelsFromRound = 1;                 ///< first round the levels range applies to
  double levelsShare = 1;                  ///< share of those rounds that must lie in the range
  double levelsWeight = 1;
  /// Rounds (a, b): round b must fly at least `growsBy` times round a.
  std::optional<std::pair<int, int>> growsBetween;
  double growsBy = 1.0;
  double growsWeight = 1;

  /// Highest round any term of this curve looks at.
  int LastRoundNamed() const;
};

/// One tuning variable the fit may move, within [lo, hi].
struct Variable {
  std::string name;
  bool integer = false;  ///< a 64-bit integer variable: candidates are rounded
  double lo = 0, hi = 0;
  double builtIn = 0;  ///< the compiled-in default
};

struct Target {
  int rounds = 0;
  std::vector<CurveTarget> curves;  ///< at least one
  std::vector<Variable> vary;       ///< at least one
  std::string policy = "hold-after-ramp";
  std::uint32_t seed = 1;
};

/// A variable of the game's tuning table, as the fit sees it.
struct TableVariable {
  std::string name;
  bool integer = false;
  double builtIn = 0;
  /// The values the configuration path accepts for it (a lower bound that is
  /// itself refused is moved just above it).
  double validLo = -1e300, validHi = 1e300;
};

/// The tuning table's variables that shape the progression (flight, the three
/// upgrades and the payout), in table order: what "vary" defaults to.
std::vector<TableVariable> ProgressionVariables();
/// Every variable of the tuning table, in table order.
std::vector<TableVariable> AllTableVariables();
/// The range a variable may move in when the target names none: about half to
/// twice its default, and for growth factors (1 < d < 2) from 1 to 1 + 2(d - 1),
/// within the values the configuration path accepts.
Range DefaultRange(const TableVariable& v);

/// Parses a target; nullopt with `error` set when the text is not a valid target.
std::optional<Target> ParseTarget(std::string_view json, std::string& error);

}  // namespace fit
