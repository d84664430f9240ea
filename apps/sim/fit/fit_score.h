#pragma once
// Scores played curves against a balance target: each term of the target adds
// a penalty that is 0 while the term is met, so a total of 0 meets the target.

#include <string>
#include <vector>

#include "fit/fit_target.h"

namespace fit {

/// One round as the sim reported it.
struct PlayedRound {
  int round = 0;
  double distance = 0;  ///< metres, the paid score
  int levelsBought = 0;  ///< upgrade levels bought after this round
  bool completed = true;
};

/// One played run of the target's rounds, with or without videos.
struct PlayedCurve {
  bool videos = true;
  std::vector<PlayedRound> rounds;
  std::string error;  ///< set when the run failed before its last round
};

struct TermResult {
  std::string name;    ///< e.g. "videos: round 10 / round 1"
  std::string wanted;  ///< e.g. "4.00 ±10%"
  std::string got;     ///< e.g. "4.12"
  double penalty = 0;
  bool met = true;
};

struct Score {
  double total = 0;
  bool met = true;
  std::vector<TermResult> terms;
};

/// Scores `played` (one curve per target curve, in the same order).
Score ScoreCurves(const Target& target, const std::vector<PlayedCurve>& played);

}  // namespace fit
