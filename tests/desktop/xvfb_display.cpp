/*
 * Starts one Xvfb server for the whole process and points the environment at it. Ensure finds the
 * program, forks it and waits on a pipe for the display number the server picked. Only then does
 * it record the process id, register StopServer for exit and set the variables, so it must run
 * before SDL opens its video driver. Later calls return at once, while a failed start leaves
 * g_server at zero and the next call tries again.
 */
#include "desktop/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace rj::desktop::testing {

namespace {

std::string FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path p = std::filesystem::path(dir) / program;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// Zero means no server. StopServer must check this, because kill with pid 0 would signal the
// test's own process group.
pid_t g_server = 0;

void StopServer() {
  if (g_server > 0) {
    ::kill(g_server, SIGTERM);
    ::waitpid(g_server, nullptr, 0);
    g_server = 0;
  }
}

}  // namespace

bool XvfbDisplay::Ensure(std::string& why) {
  if (g_server > 0) return true;
  const std::string xvfb = FindInPath("Xvfb");
  if (xvfb.empty()) {
    why = "Xvfb is not installed (Debian package xvfb)";
    return false;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "pipe failed";
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    why = "fork failed";
    return false;
  }
  if (pid == 0) {
    // The server writes the display number it picked to this descriptor.
    ::close(fds[0]);
    // The write end has no close-on-exec flag, so the server inherits it under the same number.
    const std::string fd = std::to_string(fds[1]);
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp",
            // No reset when the last client leaves: the next test's window
            // would otherwise find the server restarting ("x11 not available").
            "-noreset",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The display number ends with a newline; give the server up to 10 s.
  while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    // Zero means the server closed its end, usually by exiting, so the wait ends before the
    // timeout.
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    why = "Xvfb did not start";
    return false;
  }
  // "99" plus newline becomes "99", and DISPLAY ":99".
  number.erase(number.find('\n'));
  g_server = pid;
  std::atexit(StopServer);
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  return true;
}

}  // namespace rj::desktop::testing
