#pragma once
// XvfbDisplay: a private virtual X display for the tests that open windows.
// The server is started once per test process and stopped at its exit;
// DISPLAY points at it, and Mesa's software renderer is forced so every
// machine draws the same pixels.

#include <string>

namespace rj::desktop::testing {

class XvfbDisplay {
 public:
  /// Starts the server if needed; false (with `why`) when Xvfb is not installed or does not start.
  static bool Ensure(std::string& why);
};

}  // namespace rj::desktop::testing
