#pragma once
// The runs of rampjet-sim made of several runs: the level sweep and the
// comparison of tunings. Each run is a separate rampjet-sim process with its
// own data folder.

#include "sim_options.h"

/// --sweep: one fresh round per ramp x jetpack cell (no upgrades, no videos,
/// offline level 0); prints a grid of distances and a summary line, writes
/// --csv. Returns the exit code: 0 when every cell ended by itself, 1 otherwise.
int RunSweep(const SimOptions& options);

/// Two or more --tuning: plays each in its own data folder
/// (<data-dir>/compare-<n>-<file stem>) in parallel with the same seed and
/// options, then writes one report, CSV and run file covering them all.
int RunComparison(const SimOptions& options);
