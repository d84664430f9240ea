/*
 * Runs programs as child processes with their output sent to files, and records how each ended.
 * Start launches one child; RunChild waits for that one, while RunChildren keeps up to a given
 * number running and starts the next as one ends. An exit code of -1 stands for a child that could
 * not be started or did not exit normally.
 */
#include "sim_children.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <thread>

extern char** environ;

std::string SelfExecutable() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "rampjet-sim";
  return std::string(buffer, static_cast<size_t>(n));
}

namespace {

pid_t Start(const std::string& program, const ChildRun& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, child.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, child.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : child.args) argv.push_back(const_cast<char*>(a.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer. The strings behind argv
  // belong to program and child, which outlive the call.
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

void RunChild(const std::string& program, ChildRun& child) {
  const pid_t pid = Start(program, child);
  child.exitCode = -1;
  if (pid <= 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return;
  }
  child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunChildren(std::vector<ChildRun>& children, int jobs) {
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string program = SelfExecutable();
  std::map<pid_t, size_t> running;
  size_t next = 0;
  while (next < children.size() || !running.empty()) {
    while (next < children.size() && static_cast<int>(running.size()) < jobs) {
      const pid_t pid = Start(program, children[next]);
      if (pid > 0)
        running[pid] = next;
      else
        children[next].exitCode = -1;
      ++next;
    }
    // Reached when no child of this pass could be started; next is then at the end and the loop
    // finishes.
    if (running.empty()) continue;
    int status = 0;
    // Collects whichever child of the process ends first, so nothing else in the process should be
    // waiting for its own children meanwhile.
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    children[it->second].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    running.erase(it);
  }
}
