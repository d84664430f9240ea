#pragma once
// `rampjet-sim --fit TARGET.json --out ANSWER.json [options]`: the balance
// solver's command line. Exit status: 0 target met, 1 not met (the closest
// tuning found is still written), 2 bad command line or target.

#include <string>

#include "fit/fit_solver.h"

namespace fit {

/// True when argv asks for a fit (it holds --fit).
bool WantsFit(int argc, char** argv);

/// Runs the fit that argv describes; returns the exit status.
int RunFit(int argc, char** argv);

/// The report page: the target's terms for the built-in tuning and the fit,
/// the variables, and charts of distance and levels bought per round.
std::string ReportHtml(const Target& target, const SolverResult& result);

}  // namespace fit
