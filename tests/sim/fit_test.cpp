// The balance solver: target files, scoring, the answers it writes, and whole
// fits that play the real sim in child processes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "cert_maker.h"
#include "config_server.h"
#include "fit/fit_play.h"
#include "fit/fit_score.h"
#include "fit/fit_solver.h"
#include "fit/fit_target.h"
#include "sim_children.h"

namespace fit {
namespace {

namespace fs = std::filesystem;

const std::string kSim = RAMPJET_SIM_BINARY;

// The process id keeps test processes running at the same time out of each other's folders, and
// the removal clears what an earlier process with the same id left behind. Within one process each
// `name` may be used once only, since a second call would delete the first folder. The caller
// removes the folder at its end, so a test cut short by a failed ASSERT leaves it in place.
std::string TempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("rampjet-fit-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// A refused target is recorded as a failure, but the test goes on with a default Target: an ASSERT
// cannot be used in a function that returns a value. Callers that index into the curves or
// variables therefore check the sizes first.
Target Parse(const std::string& json) {
  std::string error;
  auto t = ParseTarget(json, error);
  EXPECT_TRUE(t) << error << "\n" << json;
  return t ? *t : Target{};
}

TEST(FitTarget, ReadsTheDocumentedFormAndItsExtensions) {
  const Target t = Parse(R"({"rounds": 10, "videos": true, "first_round_m": [100, 200],
      "distance_ratio_to_round_1": {"10": 4.0, "5": {"value": 2, "tolerance": 0.2, "weight": 3}},
      "levels_per_round": [1, 6], "levels_from_round": 4, "levels_share": 0.67,
      "no_videos": {"distance_ratio_to_round_1": {"10": 2.0}},
      "vary": {"F_JETPACK_POWER_MULTIPLIER": [1.0, 1.05], "I_RAMP_BASE_PRICE": null}})");
  EXPECT_EQ(t.rounds, 10);
  ASSERT_EQ(t.curves.size(), 2u);
  // The main curve comes first and the one from "no_videos" after it; the indices below rely on
  // that order.
  EXPECT_TRUE(t.curves[0].videos);
  EXPECT_FALSE(t.curves[1].videos);
  // Round 10 was given as a bare number, so it gets the default tolerance of 0.1. Round 5 uses the
  // object form and keeps its own weight of 3.
  EXPECT_DOUBLE_EQ(t.curves[0].ratioToRound1.at(10).tolerance, 0.1);
  EXPECT_DOUBLE_EQ(t.curves[0].ratioToRound1.at(5).weight, 3);
  EXPECT_EQ(t.curves[0].levelsFromRound, 4);
  ASSERT_EQ(t.vary.size(), 2u);
  EXPECT_FALSE(t.vary[0].integer);
  EXPECT_DOUBLE_EQ(t.vary[0].hi, 1.05);
  // An integer variable with no range gets about half to twice its default.
  EXPECT_TRUE(t.vary[1].integer);
  // The built-in value is 600, so the range runs from 600 / 2 = 300 to 600 * 2 = 1200.
  EXPECT_DOUBLE_EQ(t.vary[1].lo, 300);
  EXPECT_DOUBLE_EQ(t.vary[1].hi, 1200);
  EXPECT_DOUBLE_EQ(t.vary[1].builtIn, 600);
}

TEST(FitTarget, VaryDefaultsToTheVariablesThatShapeTheProgression) {
  const Target t = Parse(R"({"rounds": 3})");
  std::vector<std::string> names;
  for (const Variable& v : t.vary) names.push_back(v.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "F_JETPACK_BASE_POWER"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "F_DISTANCE_TO_MONEY_MULTIPLIER"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "I_FIRST_AD_JUMPS"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "I_CAMERA"), names.end());
  // The solver starts from the built-in tuning, so each default range has to contain the built-in
  // value.
  for (const Variable& v : t.vary) EXPECT_LE(v.lo, v.builtIn) << v.name;
  for (const Variable& v : t.vary) EXPECT_GE(v.hi, v.builtIn) << v.name;
}

TEST(FitTarget, RefusesWhatADesignerCouldMistype) {
  // `why` is only a fragment of the expected message, so the wording around it may change. The
  // F_GRAVITY row shows that the F_ prefix does not decide a variable's kind: it takes whole
  // numbers, and there is none between 1.2 and 1.8.
  const struct {
    const char* json;
    const char* why;
  } cases[] = {
      {R"({})", "rounds"},
      {R"({"rounds": 0})", "rounds"},
      {R"({"rounds": 2.5})", "rounds"},
      {R"({"rounds": 5, "first_round": [1, 2]})", "unknown key \"first_round\""},
      {R"({"rounds": 5, "first_round_m": [200, 100]})", "lo is above hi"},
      {R"({"rounds": 5, "distance_ratio_to_round_1": {"6": 2}})", "round \"6\""},
      {R"({"rounds": 5, "distance_ratio_to_round_1": {"2": -1}})", "must be > 0"},
      {R"({"rounds": 5, "vary": {"F_GRAVITYY": [1, 2]}})", "not a tuning variable"},
      {R"({"rounds": 5, "vary": {"F_GRAVITY": [1.2, 1.8]}})", "no whole number"},
      {R"({"rounds": 5, "videos": false, "no_videos": {}})", "needs the main curve"},
      {R"({"rounds": 5, "no_videos": {"vary": {}}})", "unknown key \"vary\""},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so that a message left from the row before cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(ParseTarget(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(FitAnswer, NumbersCarryTheKindTheirVariableNeeds) {
  // A double needs a decimal point and no exponent; an integer, digits only.
  EXPECT_EQ(AnswerNumber(1.0, false), "1.0");
  EXPECT_EQ(AnswerNumber(1.08, false), "1.08");
  // Default stream formatting would give 1e-07 here, which has the exponent a double must not
  // carry.
  EXPECT_EQ(AnswerNumber(1e-7, false), "0.0000001");
  EXPECT_EQ(AnswerNumber(2.5e20, false), "250000000000000000000.0");
  // Rounded to the nearest whole number; cutting off the fraction would give 599.
  EXPECT_EQ(AnswerNumber(599.6, true), "600");
  EXPECT_EQ(AnswerNumber(-3, true), "-3");
}

TEST(FitScore, EachTermIsMetInsideItsToleranceAndMissedOutside) {
  const Target t = Parse(R"({"rounds": 4, "first_round_m": [100, 200],
      "distance_ratio_to_round_1": {"4": 3.0}, "levels_per_round": [1, 2], "levels_from_round": 2,
      "levels_share": 0.5, "grows_between": [3, 4], "grows_by": 1.1})");
  // Both lists are read with the same index, so `bought` needs at least as many entries as `d`.
  // Rounds are numbered from 1, and each one counts as completed.
  auto curve = [](std::vector<double> d, std::vector<int> bought) {
    PlayedCurve c;
    for (size_t i = 0; i < d.size(); ++i) c.rounds.push_back({static_cast<int>(i + 1), d[i], bought[i], true});
    return c;
  };
  // The tolerance is relative: a ratio of 3.0 with 0.1 allows up to 3.3, so 480 / 150 = 3.2 passes
  // and 520 / 150 = 3.47 does not. Each missed row breaks one term where it can: 270 / 90 is still
  // 3.0 in the row with the short first round, and 450 / 430 = 1.05 misses only the growth of 1.1.
  // The 9 levels of round 1 never count, because levels are judged from round 2.
  const struct {
    PlayedCurve played;
    bool met;
    const char* reason;
  } cases[] = {
      {curve({150, 250, 300, 450}, {9, 1, 2, 0}), true, "ratio 3.0; levels in range in 2 of 3 rounds"},
      {curve({150, 250, 300, 480}, {9, 1, 2, 9}), true, "ratio 3.2 lies within 10 %"},
      {curve({150, 250, 300, 520}, {9, 1, 2, 2}), false, "ratio 3.47 lies beyond 10 %"},
      {curve({90, 150, 200, 270}, {9, 1, 2, 2}), false, "round 1 below 100 m"},
      {curve({150, 250, 300, 450}, {9, 0, 9, 0}), false, "levels in range in no round"},
      {curve({150, 250, 430, 450}, {9, 1, 2, 2}), false, "round 4 is not 10 % above round 3"},
      {curve({150, 250, 300}, {9, 1, 2}), false, "a round was not played"},
  };
  for (const auto& c : cases) {
    const Score s = ScoreCurves(t, {c.played});
    EXPECT_EQ(s.met, c.met) << c.reason;
    // The total is a penalty: exactly zero when all terms are met, and above that the lower the
    // better.
    EXPECT_EQ(s.met, s.total == 0) << c.reason;
  }
  // Distances and levels that would meet the target, so only the cleared flag can make the score
  // miss.
  PlayedCurve abandoned = curve({150, 250, 300, 450}, {9, 1, 2, 2});
  abandoned.rounds[3].completed = false;
  EXPECT_FALSE(ScoreCurves(t, {abandoned}).met) << "an abandoned round never meets a target";
}

// A designer's target taken from the curve of a known tuning: the solver,
// started from the built-in tuning, finds a tuning that meets it again.
TEST(FitSolver, RecoversACurvePlayedFromAKnownTuning) {
  const std::string dir = TempDir("known");
  // Sets no goal yet, only the number of rounds and the one variable to search; the goals are
  // added below from what was played.
  Target known = Parse(R"({"rounds": 3, "vary": {"F_DISTANCE_TO_MONEY_MULTIPLIER": [4, 40]}})");
  const Evaluation played = Evaluate(known, {22}, kSim, dir + "/known");
  ASSERT_EQ(played.curves[0].rounds.size(), 3u) << played.curves[0].error;
  const double d1 = played.curves[0].rounds[0].distance;
  // The ratios below divide by this distance, so a zero must stop the test here.
  ASSERT_GT(d1, 0);

  Target target = known;
  target.curves[0].firstRound = Range{d1 * 0.9, d1 * 1.1};
  for (int round : {2, 3})
    target.curves[0].ratioToRound1[round] = PointTerm{played.curves[0].rounds[round - 1].distance / d1, 0.1, 1};
  // If the starting point met the target already, the solver could succeed without searching and
  // the test would prove nothing.
  const Evaluation builtIn = Evaluate(target, {10}, kSim, dir + "/built-in");
  ASSERT_FALSE(builtIn.score.met) << "the built-in tuning must not meet the target already";

  SolverOptions options;
  options.simPath = kSim;
  options.workDir = dir + "/solve";
  // A limit on played candidates, checked again after the solve.
  options.evaluations = 40;
  options.workers = 2;
  const SolverResult r = Solve(target, options);
  EXPECT_TRUE(r.best.score.met) << "score " << r.best.score.total << " with F_DISTANCE_TO_MONEY_MULTIPLIER "
                                << r.best.values[0] << " after " << r.evaluations << " evaluations";
  EXPECT_LE(r.evaluations, 40);
  fs::remove_all(dir);
}

// No tuning in the ranges reaches the target: the solver says so and reports
// the closest it found, which is no worse than the built-in tuning.
TEST(FitSolver, SaysSoWhenNoTuningInTheRangesReachesTheTarget) {
  const std::string dir = TempDir("unreachable");
  const Target target = Parse(R"({"rounds": 2, "first_round_m": [20000, 30000],
      "vary": {"F_DISTANCE_TO_MONEY_MULTIPLIER": [5, 20]}})");
  SolverOptions options;
  options.simPath = kSim;
  options.workDir = dir;
  options.evaluations = 12;
  options.workers = 2;
  const SolverResult r = Solve(target, options);
  // The candidates were really played: a sim that failed would miss the target too.
  ASSERT_EQ(r.builtIn.curves.at(0).rounds.size(), 2u) << r.builtIn.curves.at(0).error;
  ASSERT_EQ(r.best.curves.at(0).rounds.size(), 2u) << r.best.curves.at(0).error;
  EXPECT_FALSE(r.best.score.met);
  EXPECT_TRUE(std::isfinite(r.best.score.total));
  // A lower total is closer to the target, so the search may never end worse than where it began.
  EXPECT_LE(r.best.score.total, r.builtIn.score.total);
  EXPECT_EQ(r.best.values.size(), 1u);
  fs::remove_all(dir);
}

// The written answer, served by the configuration server, plays the same
// curve the fit reported for it.
TEST(FitSolver, TheWrittenAnswerServedByTheConfigurationServerPlaysTheReportedCurve) {
  const std::string dir = TempDir("served");
  const Target target = Parse(R"({"rounds": 3, "vary": {"F_DISTANCE_TO_MONEY_MULTIPLIER": [4, 40],
      "F_JETPACK_POWER_MULTIPLIER": [1.0, 1.04]}})");
  // Values are matched to the variables by position: 17 is the money multiplier and 1.013 the
  // jetpack one. The answer file below must be written from the same pair, or the two curves
  // cannot be compared.
  const Evaluation fitted = Evaluate(target, {17, 1.013}, kSim, dir + "/fit");
  ASSERT_EQ(fitted.curves[0].rounds.size(), 3u) << fitted.curves[0].error;

  const std::string answers = dir + "/answer.json";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the server starts.
  std::ofstream(answers) << AnswerFile(target, {17, 1.013});
  const auto pair = configserver::MakeServerCert({"127.0.0.1"}, nullptr, 2);
  ASSERT_TRUE(pair);
  ASSERT_TRUE(configserver::WriteTextFile(dir + "/cert.pem", pair->certPem, false));
  ASSERT_TRUE(configserver::WriteTextFile(dir + "/key.pem", pair->keyPem, true));
  configserver::ServerOptions so;
  // Port 0 lets the system pick a free one, so parallel runs do not collide. The real number is
  // known only after Start, which is why the URL is put together later.
  so.port = 0;
  so.certFile = dir + "/cert.pem";
  so.keyFile = dir + "/key.pem";
  so.answersFile = answers;
  configserver::ConfigServer server(so, [](const std::string&) {});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  ChildRun run;
  run.args = {"--rounds", "3", "--json", "--data-dir", dir + "/served-data", "--seed", "1",
              "--config-server", "https://127.0.0.1:" + std::to_string(server.port()), "--ca-file",
              dir + "/cert.pem"};
  run.stdoutFile = dir + "/served.jsonl";
  run.stderrFile = dir + "/served.log";
  RunChild(kSim, run);
  std::ifstream in(run.stdoutFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<PlayedRound> served = ReadReport(text.str());
  // A child that failed shows up here as a report that is too short, with its exit code in the
  // message. The size also keeps the loop below within the three fitted rounds.
  ASSERT_EQ(served.size(), 3u) << "exit " << run.exitCode;
  for (size_t i = 0; i < served.size(); ++i) {
    EXPECT_DOUBLE_EQ(served[i].distance, fitted.curves[0].rounds[i].distance) << "round " << i + 1;
    EXPECT_EQ(served[i].levelsBought, fitted.curves[0].rounds[i].levelsBought) << "round " << i + 1;
  }
  // Stopped before its certificate, key and answers are deleted with the folder.
  server.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace fit
