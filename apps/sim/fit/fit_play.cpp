/*
 * Carries a tuning out to a child sim process and brings its rounds back. AnswerFile renders the
 * values as JSON, which must be stored at the path passed to PlayCurve before that call. PlayCurve
 * runs the sim with its output sent to files, and ReadReport turns the stdout file into rounds. A
 * failed run comes back as error text next to whatever rounds could be read.
 */
#include "fit/fit_play.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "sim_children.h"

namespace fit {

namespace {

// A file that can't be opened gives an empty string, which ReadReport turns into no rounds.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line that says why the sim stopped: its own message, else the last line.
std::string Why(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.rfind("rampjet-sim: ", 0) == 0) return line;
    if (!line.empty()) last = line;
  }
  return last;
}

}  // namespace

std::string AnswerNumber(double value, bool integer) {
  if (integer) return std::to_string(static_cast<long long>(std::llround(value)));
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same double, and that may be an
  // exponent form. 0.00001 comes out as "1e-05", is printed again as "0.000010000000" and trimmed
  // to "0.00001". A plain 2 has no point yet and becomes "2.0".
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
  // Each pair starts with a comma because it follows the s_id entry: a variable x of 2 adds `,
  // "x": 2.0`.
  for (size_t i = 0; i < target.vary.size() && i < values.size(); ++i)
    res += ", \"" + target.vary[i].name + "\": " + AnswerNumber(values[i], target.vary[i].integer);
  return "{\n  \"default\": {\n"
         "    \"krappfirsttime\": {\"res\": {\"s_id\": \"100\"" + res + "}},\n"
         "    \"krappeverytime\": {\"res\": {\"s_id\": \"101\"" + res + "}}\n"
         "  }\n}\n";
}

std::vector<PlayedRound> ReadReport(const std::string& jsonLines) {
  std::vector<PlayedRound> rounds;
  // Level totals of 0, 3 and 5 give 0, 3 and 2 bought. A skipped line leaves this untouched, so
  // its purchases count towards the next round read.
  int previousLevels = 0;
  size_t start = 0;
  while (start < jsonLines.size()) {
    size_t end = jsonLines.find('\n', start);
    if (end == std::string::npos) end = jsonLines.size();
    // The final false makes broken JSON a discarded value instead of an exception; such lines, and
    // those without a round, are skipped.
    const auto j = nlohmann::json::parse(jsonLines.begin() + static_cast<std::ptrdiff_t>(start),
                                         jsonLines.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    start = end + 1;
    if (j.is_discarded() || !j.is_object() || !j.contains("round")) continue;
    PlayedRound r;
    r.round = j.value("round", 0);
    r.completed = j.value("completed", false);
    // A missing or non-numeric distance counts as 0.
    const auto& d = j.contains("distance_m") ? j["distance_m"] : nlohmann::json();
    r.distance = d.is_number() ? d.get<double>() : 0;
    const int levels = j.value("ramp_level", 0) + j.value("jetpack_level", 0) + j.value("offline_level", 0);
    r.levelsBought = levels - previousLevels;
    previousLevels = levels;
    rounds.push_back(r);
  }
  return rounds;
}

// File and folder names depend only on `videos`, so calls running at the same time need different
// work folders.
PlayedCurve PlayCurve(const std::string& simPath, const std::string& answerPath, const Target& target,
                      bool videos, const std::string& workDir) {
  namespace fs = std::filesystem;
  PlayedCurve curve;
  curve.videos = videos;
  std::error_code ec;
  const fs::path data = fs::path(workDir) / (videos ? "data-videos" : "data-no-videos");
  // Progress saved by an earlier run would change the outcome, so the folder is emptied before it
  // is created.
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  ChildRun run;
  run.args = {"--rounds", std::to_string(target.rounds), "--json", "--data-dir", data.string(),
              "--seed",   std::to_string(target.seed), "--policy", target.policy, "--tuning", answerPath};
  if (!videos) run.args.push_back("--no-videos");
  const std::string stem = (fs::path(workDir) / (videos ? "videos" : "no-videos")).string();
  run.stdoutFile = stem + ".jsonl";
  run.stderrFile = stem + ".log";
  RunChild(simPath, run);
  // Read whatever the exit status, so rounds finished before a failure still reach the scoring.
  curve.rounds = ReadReport(ReadFile(run.stdoutFile));
  // The sim exits 1 when a round was abandoned; the rounds still count.
  if (run.exitCode != 0 && run.exitCode != 1) {
    curve.error = "the sim exited with " + std::to_string(run.exitCode);
    if (const std::string why = Why(run.stderrFile); !why.empty()) curve.error += ": " + why;
  }
  // Only the data folder goes; the report and log stay in workDir.
  fs::remove_all(data, ec);
  return curve;
}

}  // namespace fit
