// rampjet: the game in a desktop window.

#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop_app.h"
#include "app/desktop_options.h"

int main(int argc, char** argv) {
  // argv[0], the program name, is not an option.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rj::desktop::ParsedOptions parsed = rj::desktop::ParseDesktopOptions(args);
  // Missing options with an empty error mean help was asked for, which is a success; an error text
  // means a usage mistake, exit code 2.
  if (!parsed.options) {
    if (parsed.error.empty()) {
      std::fputs(rj::desktop::DesktopUsage(), stdout);
      return 0;
    }
    std::fprintf(stderr, "rampjet: %s (see rampjet --help)\n", parsed.error.c_str());
    return 2;
  }
  rj::desktop::DesktopApp app(*parsed.options);
  if (!app.Start()) {
    std::fprintf(stderr, "rampjet: %s\n", app.error().c_str());
    // Usage mistakes found only at start share code 2 with parse errors.
    return app.errorIsUsage() ? 2 : 1;
  }
  const int code = app.Run();
  if (code != 0) std::fprintf(stderr, "rampjet: %s\n", app.error().c_str());
  return code;
}
