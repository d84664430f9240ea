#pragma once
// Runs copies of rampjet-sim side by side, in separate processes: the engine
// keeps process-wide state (the scene manager, the preference store, the
// services), so two runs cannot share a process.

#include <string>
#include <vector>

struct ChildRun {
  std::vector<std::string> args;  ///< arguments after the program name
  std::string stdoutFile;         ///< receives the child's stdout
  std::string stderrFile;         ///< receives the child's stderr
  int exitCode = -1;              ///< set once it has run; -1 when it could not start or died by a signal
};

/// The path of this program (to start copies of it).
std::string SelfExecutable();

/// Runs one child of `program` and waits for it alone, so several threads
/// may each run their own at once.
void RunChild(const std::string& program, ChildRun& child);

/// Runs every child, at most `jobs` at a time (0: one per core), and waits for all.
void RunChildren(std::vector<ChildRun>& children, int jobs);
