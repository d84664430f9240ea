/*
 * Searches for the lowest-scoring tuning by running several bounded local searches side by side.
 * Solve plays the built-in tuning first, then launches waves of Search threads; each drives one
 * NLopt optimiser whose callback maps a point of the unit cube to real values, plays them through
 * Evaluate and returns the score. The threads meet only in Shared, which holds the cache, the call
 * count and the deadline. Solve joins a whole wave before it reads any Search's best.
 */
#include "fit/fit_solver.h"

#include <nlopt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "fit/fit_play.h"

namespace fit {

namespace {

using Clock = std::chrono::steady_clock;

// Penalty handed to the optimiser for a point it asked for after the time ran out.
constexpr double kStopped = 1e9;

// Expects one value per vary entry, in order. With whole-number bounds, rounding after the clamp
// stays in range: in [2, 5], 5.7 becomes 5.
std::vector<double> Clamped(const Target& t, std::vector<double> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = std::clamp(values[i], t.vary[i].lo, t.vary[i].hi);
    if (t.vary[i].integer) values[i] = std::round(values[i]);
  }
  return values;
}

// Keeps references, so target and options must outlive it. Once threads run, cache and bestSoFar
// are touched only under the mutex.
struct Shared {
  Shared(const Target& t, const SolverOptions& o) : target(t), options(o), timed(o.budgetSeconds > 0) {}
  const Target& target;
  const SolverOptions& options;
  Clock::time_point deadline;
  bool timed = false;
  std::atomic<int> calls{0};
  std::atomic<bool> timeUp{false};
  std::mutex mutex;
  std::map<std::vector<double>, Evaluation> cache;  // every tuning played so far
  double bestSoFar = INFINITY;
};

// One local search from one start point.
struct Search {
  Shared* shared = nullptr;
  std::vector<int> free;         // target.vary indices the optimiser moves
  std::vector<double> fixed;     // the values of every variable
  std::string workDir;
  nlopt_opt opt = nullptr;
  Evaluation best;
  bool haveBest = false;

  std::vector<double> ValuesAt(const double* x) const {
    std::vector<double> v = fixed;
    const Target& t = shared->target;
    for (size_t k = 0; k < free.size(); ++k) {
      const Variable& var = t.vary[static_cast<size_t>(free[k])];
      // The optimiser works on a 0 to 1 scale, so one step size suits ranges of different widths.
      // With lo 2, hi 6 and x 0.4 this gives 3.6, which Clamped makes 4 for an integer variable.
      v[static_cast<size_t>(free[k])] = var.lo + std::clamp(x[k], 0.0, 1.0) * (var.hi - var.lo);
    }
    return Clamped(t, std::move(v));
  }

  double Objective(const double* x) {
    // Checked only before a play, so one already under way still finishes after the deadline.
    // Returning here keeps kStopped out of best.
    if (shared->timed && Clock::now() >= shared->deadline) {
      shared->timeUp = true;
      nlopt_force_stop(opt);
      return kStopped;
    }
    const std::vector<double> values = ValuesAt(x);
    Evaluation e;
    bool cached = false;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      // Nearby points can round to the same tuning. The lock is dropped before Evaluate so that
      // searches can play at the same time.
      if (auto it = shared->cache.find(values); it != shared->cache.end()) {
        e = it->second;
        cached = true;
      }
    }
    if (!cached) e = Evaluate(shared->target, values, shared->options.simPath, workDir);
    // Cache hits count too, so repeated points still use up the evaluation budget.
    const int calls = ++shared->calls;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->cache.emplace(values, e);
      shared->bestSoFar = std::min(shared->bestSoFar, e.score.total);
      if (shared->options.progress) {
        char line[160];
        std::snprintf(line, sizeof line, "fit: %d evaluation%s, best score %.4g", calls, calls == 1 ? "" : "s",
                      shared->bestSoFar);
        std::string text = line;
        if (shared->timed) {
          const double left = std::chrono::duration<double>(shared->deadline - Clock::now()).count();
          std::snprintf(line, sizeof line, ", %.0f s left", std::max(0.0, left));
          text += line;
        }
        shared->options.progress(text);
      }
    }
    if (!haveBest || e.score.total < best.score.total) {
      best = e;
      haveBest = true;
    }
    return e.score.total;
  }

  static double Call(unsigned, const double* x, double*, void* self) {
    return static_cast<Search*>(self)->Objective(x);
  }

  void Run(std::vector<double> x, int maxeval) {
    opt = nlopt_create(NLOPT_LN_SBPLX, static_cast<unsigned>(free.size()));
    const std::vector<double> lo(free.size(), 0.0), hi(free.size(), 1.0);
    nlopt_set_lower_bounds(opt, lo.data());
    nlopt_set_upper_bounds(opt, hi.data());
    nlopt_set_min_objective(opt, &Search::Call, this);
    nlopt_set_maxeval(opt, maxeval);
    nlopt_set_stopval(opt, 0.0);  // every term met
    // Steps are fractions of a range: the first is 0.15 of it, and the search can end once moves
    // fall below 0.0001 of it.
    nlopt_set_xtol_abs1(opt, 1e-4);
    nlopt_set_initial_step1(opt, 0.15);
    double minf = 0;
    // x and minf are ignored afterwards, because best already holds the clamped values with their
    // curves and score.
    nlopt_optimize(opt, x.data(), &minf);
    nlopt_destroy(opt);
    opt = nullptr;
  }
};

}  // namespace

// Evaluations running at the same time need different work folders, because each overwrites
// answer.json in its own.
Evaluation Evaluate(const Target& target, const std::vector<double>& values, const std::string& simPath,
                    const std::string& workDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(workDir, ec);
  const std::string answer = (fs::path(workDir) / "answer.json").string();
  std::ofstream(answer) << AnswerFile(target, values);
  Evaluation e;
  e.values = values;
  // Sized before the threads start, so that each writes its own element and the vector does not
  // move under them.
  e.curves.resize(target.curves.size());
  std::vector<std::thread> plays;
  for (size_t i = 0; i < target.curves.size(); ++i)
    plays.emplace_back([&, i] { e.curves[i] = PlayCurve(simPath, answer, target, target.curves[i].videos, workDir); });
  for (std::thread& t : plays) t.join();
  e.score = ScoreCurves(target, e.curves);
  return e;
}

SolverResult Solve(const Target& target, const SolverOptions& options) {
  const auto started = Clock::now();
  Shared shared(target, options);
  if (shared.timed) shared.deadline = started + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.budgetSeconds));
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Each evaluation plays its curves in parallel, so 16 cores and 2 curves give 8 workers.
  const int workers = options.workers > 0
                          ? options.workers
                          : std::max(1, cores / static_cast<int>(std::max<size_t>(1, target.curves.size())));

  SolverResult result;
  std::vector<double> builtIn;
  for (const Variable& v : target.vary) builtIn.push_back(v.builtIn);
  result.builtIn = Evaluate(target, builtIn, options.simPath, options.workDir + "/built-in");
  ++shared.calls;
  shared.cache.emplace(builtIn, result.builtIn);
  result.best.score.total = INFINITY;
  result.best.score.met = false;

  std::vector<int> free;
  for (size_t i = 0; i < target.vary.size(); ++i)
    if (target.vary[i].hi > target.vary[i].lo) free.push_back(static_cast<int>(i));
  const std::vector<double> start0 = Clamped(target, builtIn);
  // The built-in tuning competes for best only when it already lies within the ranges.
  if (start0 == builtIn) result.best = result.builtIn;
  if (free.empty() && start0 != builtIn) {
    Evaluation e = Evaluate(target, start0, options.simPath, options.workDir + "/fixed");
    ++shared.calls;
    if (e.score.total < result.best.score.total) result.best = e;
  }

  // Start points: the built-in tuning pulled into the ranges, then seeded random points.
  std::mt19937 random(target.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto startPoint = [&](int index) {
    std::vector<double> x(free.size());
    for (size_t k = 0; k < free.size(); ++k) {
      const Variable& v = target.vary[static_cast<size_t>(free[k])];
      x[k] = index == 0 ? (start0[static_cast<size_t>(free[k])] - v.lo) / (v.hi - v.lo) : unit(random);
    }
    return x;
  };

  const int perStart = std::clamp(options.evaluations / workers, 12, 80);
  int nextStart = 0;
  while (!free.empty() && !result.best.score.met && shared.calls < options.evaluations && !shared.timeUp) {
    const int left = options.evaluations - shared.calls;
    // Splits the remaining budget without handing out more than is left. With 200 evaluations, 8
    // workers and 199 left, perStart is 25, so 7 searches get 25 each; if they use all 175, the
    // last 24 go to a single search.
    const int waveSize = std::clamp(left / std::min(perStart, left), 1, workers);
    const int allot = std::max(1, std::min(perStart, left / waveSize));
    std::vector<Search> searches(static_cast<size_t>(waveSize));
    std::vector<std::vector<double>> starts;
    // Drawn here in order, before the wave's threads start, so thread timing cannot change which
    // search gets which point.
    for (int w = 0; w < waveSize; ++w) starts.push_back(startPoint(nextStart++));
    std::vector<std::thread> threads;
    for (int w = 0; w < waveSize; ++w) {
      Search& s = searches[static_cast<size_t>(w)];
      s.shared = &shared;
      s.free = free;
      s.fixed = start0;
      s.workDir = options.workDir + "/worker-" + std::to_string(w);
      threads.emplace_back([&s, x = starts[static_cast<size_t>(w)], allot] { s.Run(x, allot); });
    }
    for (std::thread& t : threads) t.join();
    // In worker order, so equal scores resolve the same way on every run.
    for (const Search& s : searches)
      if (s.haveBest && s.best.score.total < result.best.score.total) result.best = s.best;
  }
  result.evaluations = shared.calls;
  result.stoppedByTime = shared.timeUp;
  result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

}  // namespace fit
