#pragma once
// The balance solver: searches the target's variables for the tuning whose
// played curves score lowest (0 meets the target).
//
// Search: NLopt's Subplex, a derivative-free local method, started from the
// built-in tuning and from seeded random points of the ranges. Starts run in
// waves, one per worker thread; each evaluation plays its curves in child sim
// processes. A wave runs to its end, so for the same target, seed and
// evaluation budget the result is the same whatever the machine's speed; a
// time budget (--budget) cuts the search where the clock says.

#include <functional>
#include <string>
#include <vector>

#include "fit/fit_score.h"
#include "fit/fit_target.h"

namespace fit {

struct SolverOptions {
  std::string simPath;      ///< the sim binary that plays candidates
  std::string workDir;      ///< scratch folder (one subfolder per worker)
  int evaluations = 200;    ///< candidate tunings to play at most
  double budgetSeconds = 0;  ///< wall-clock cap; 0: none
  int workers = 0;          ///< parallel searches; 0: one per two cores
  /// Progress lines ("fit: 40 evaluations, best 0.12, 80 s left"), or null.
  std::function<void(const std::string&)> progress;
};

struct Evaluation {
  std::vector<double> values;  ///< one per target.vary entry
  std::vector<PlayedCurve> curves;
  Score score;
};

struct SolverResult {
  Evaluation builtIn;  ///< the built-in tuning, played as a reference
  Evaluation best;
  int evaluations = 0;
  double seconds = 0;
  bool stoppedByTime = false;
};

/// Plays `values` for every curve of the target (curves in parallel).
Evaluation Evaluate(const Target& target, const std::vector<double>& values, const std::string& simPath,
                    const std::string& workDir);

SolverResult Solve(const Target& target, const SolverOptions& options);

}  // namespace fit
