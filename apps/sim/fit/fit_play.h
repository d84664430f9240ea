#pragma once
// Plays a candidate tuning: writes it as a configuration answer and runs the
// sim on it in a child process with a fresh data folder, the target's seed and
// policy, reading the rounds back from its JSON report.

#include <string>
#include <vector>

#include "fit/fit_score.h"
#include "fit/fit_target.h"

namespace fit {

/// The value text a configuration answer carries for a variable: an integer
/// variable takes digits only, a double variable a number with a decimal point
/// and no exponent (an exponent-only number would read as 0).
std::string AnswerNumber(double value, bool integer);

/// The candidate `values` (one per target.vary entry) as an answers file of
/// the configuration server: both launch requests of the "default" entry carry
/// them, so a first launch and every later one play the same tuning.
std::string AnswerFile(const Target& target, const std::vector<double>& values);

/// Plays target.rounds rounds of one curve under the answers file `answerPath`,
/// with `workDir` (created if missing, emptied first) as the run's folder.
PlayedCurve PlayCurve(const std::string& simPath, const std::string& answerPath, const Target& target,
                      bool videos, const std::string& workDir);

/// Reads the sim's JSON report lines into rounds; levels bought are the change
/// of the three levels from one round to the next (from 0 before round 1).
std::vector<PlayedRound> ReadReport(const std::string& jsonLines);

}  // namespace fit
