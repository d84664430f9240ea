#pragma once
// rampjet-sim --replay FILE: plays a session recorded in the window headless,
// through the same input path, and checks it against the recording.

#include "sim_options.h"

/// Plays the recording; 0 when every recorded check matched, 1 when the
/// replay diverged (the frame and what differed are printed), 2 when the
/// recording cannot be played here.
int RunReplay(const SimOptions& options);
