#include "fit/fit_play.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

extern char** environ;

namespace fit {

namespace {

// Runs `args` (args[0] is the program), returns its standard output; its
// standard error goes to `errPath`. `status` receives the exit code, or -1.
std::string Run(const std::vector<std::string>& args, const std::string& errPath, int& status) {
  status = -1;
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(out[0]);
  if (spawned != 0) return {};
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return text;
}

std::string LastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

}  // namespace

std::string AnswerNumber(double value, bool integer) {
  if (integer) return std::to_string(static_cast<long long>(std::llround(value)));
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.find_first_of("eE") != std::string::npos) {
    std::snprintf(buffer, sizeof buffer, "%.12f", value);
    text = buffer;
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  }
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string AnswerFile(const Target& target, const std::vector<double>& values) {
  // Written by hand so each number keeps the exact text its variable's kind needs.
  std::string res;
  for (size_t i = 0; i < target.vary.size() && i < values.size(); ++i)
    res += ", \"" + target.vary[i].name + "\": " + AnswerNumber(values[i], target.vary[i].integer);
  return "{\n  \"default\": {\n"
         "    \"krappfirsttime\": {\"res\": {\"s_id\": \"100\"" + res + "}},\n"
         "    \"krappeverytime\": {\"res\": {\"s_id\": \"101\"" + res + "}}\n"
         "  }\n}\n";
}

std::vector<PlayedRound> ReadReport(const std::string& jsonLines) {
  std::vector<PlayedRound> rounds;
  int previousLevels = 0;
  size_t start = 0;
  while (start < jsonLines.size()) {
    size_t end = jsonLines.find('\n', start);
    if (end == std::string::npos) end = jsonLines.size();
    const auto j = nlohmann::json::parse(jsonLines.begin() + static_cast<std::ptrdiff_t>(start),
                                         jsonLines.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    start = end + 1;
    if (j.is_discarded() || !j.is_object() || !j.contains("round")) continue;
    PlayedRound r;
    r.round = j.value("round", 0);
    r.completed = j.value("completed", false);
    const auto& d = j.contains("distance_m") ? j["distance_m"] : nlohmann::json();
    r.distance = d.is_number() ? d.get<double>() : 0;
    const int levels = j.value("ramp_level", 0) + j.value("jetpack_level", 0) + j.value("offline_level", 0);
    r.levelsBought = levels - previousLevels;
    previousLevels = levels;
    rounds.push_back(r);
  }
  return rounds;
}

PlayedCurve PlayCurve(const std::string& simPath, const std::string& answerPath, const Target& target,
                      bool videos, const std::string& workDir) {
  namespace fs = std::filesystem;
  PlayedCurve curve;
  curve.videos = videos;
  std::error_code ec;
  const fs::path data = fs::path(workDir) / (videos ? "data-videos" : "data-no-videos");
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  std::vector<std::string> args = {simPath,      "--rounds", std::to_string(target.rounds), "--json",
                                   "--data-dir", data.string(), "--seed", std::to_string(target.seed),
                                   "--policy",   target.policy, "--tuning", answerPath};
  if (!videos) args.push_back("--no-videos");
  const std::string errPath = (fs::path(workDir) / (videos ? "videos.log" : "no-videos.log")).string();
  int status = -1;
  curve.rounds = ReadReport(Run(args, errPath, status));
  // The sim exits 1 when a round was abandoned; the rounds still count.
  if (status != 0 && status != 1) {
    curve.error = "the sim exited with " + std::to_string(status);
    if (const std::string why = LastLine(errPath); !why.empty()) curve.error += ": " + why;
  }
  fs::remove_all(data, ec);
  return curve;
}

}  // namespace fit
