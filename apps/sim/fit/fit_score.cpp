/*
 * Grades played curves term by term. ScoreCurves pairs each target curve with the played one at
 * the same index, and ScoreCurve works out the terms that apply and passes each to Add, which
 * keeps the running total and verdict. Distances, ratios and growth are penalised by the squared
 * logarithm of the miss, so half and double the wanted value weigh the same. A failed run adds a
 * term of its own and scoring goes on, so partial runs can still be ranked.
 */
#include "fit/fit_score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fit {

namespace {

// A term that cannot be measured at all (a round never played, a round of 0 m)
// weighs like a miss by a factor of e^5.
constexpr double kUnmeasurable = 25.0;

// `format` may use one or two doubles; snprintf ignores an argument the format doesn't need.
std::string Format(const char* format, double a, double b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// How far `got` lies outside [lo, hi], in natural-log units; 0 inside.
double LogMiss(double got, double lo, double hi) {
  // Callers square the result, so the root brings the penalty back to kUnmeasurable. It also keeps
  // log away from zero and negative values. For an ordinary miss, 50 against a lower limit of 100
  // gives ln 2, about 0.69, and a penalty of 0.48 times the weight.
  if (got <= 0) return std::sqrt(kUnmeasurable);
  if (got < lo) return std::log(lo / got);
  if (got > hi) return std::log(got / hi);
  return 0;
}

// Searches by reported number, not position, since the list may have gaps. Null means the round
// wasn't played.
const PlayedRound* Round(const PlayedCurve& c, int round) {
  for (const PlayedRound& r : c.rounds)
    if (r.round == round) return &r;
  return nullptr;
}

// The penalty alone decides `met`, overwriting what the caller set. One missed term makes the
// whole score missed for good.
void Add(Score& s, TermResult t) {
  t.met = t.penalty <= 0;
  s.total += t.penalty;
  s.met = s.met && t.met;
  s.terms.push_back(std::move(t));
}

// A point term on a relative tolerance: met within value × [1/(1+tol), 1+tol].
void AddPoint(Score& s, const std::string& name, const PointTerm& p, const char* unit, double got, bool measured) {
  TermResult t;
  t.name = name;
  // `unit` is a printf format such as "%.0f m", not just a suffix.
  t.wanted = Format(unit, p.value) + Format(" ±%.0f%%", p.tolerance * 100);
  if (!measured) {
    t.got = "not played";
    t.penalty = p.weight * kUnmeasurable;
  } else {
    t.got = Format(unit, got);
    // Dividing and multiplying by the same factor makes the limits symmetric in log terms: 4 with
    // a tolerance of 0.1 accepts about 3.64 to 4.4.
    const double miss = LogMiss(got, p.value / (1 + p.tolerance), p.value * (1 + p.tolerance));
    t.penalty = p.weight * miss * miss;
  }
  Add(s, std::move(t));
}

void ScoreCurve(const Target& target, const CurveTarget& c, const PlayedCurve& played, Score& s) {
  const std::string label = c.videos ? "videos: " : "no videos: ";
  const PlayedRound* first = Round(played, 1);
  const double d1 = first ? first->distance : 0;

  if (!played.error.empty() || static_cast<int>(played.rounds.size()) < target.rounds) {
    TermResult t;
    t.name = label + "rounds played";
    t.wanted = Format("%.0f", target.rounds);
    t.got = Format("%.0f", static_cast<double>(played.rounds.size())) +
            (played.error.empty() ? "" : " (" + played.error + ")");
    // Seven rounds out of 10 cost 25 × 4 = 100. The extra 1 keeps the penalty above zero when all
    // rounds were played but the run still reported an error.
    t.penalty = kUnmeasurable * static_cast<double>(target.rounds - static_cast<int>(played.rounds.size()) + 1);
    Add(s, std::move(t));
  }
  int abandoned = 0;
  for (const PlayedRound& r : played.rounds) abandoned += r.completed ? 0 : 1;
  if (abandoned > 0) {
    TermResult t;
    t.name = label + "rounds that ended by themselves";
    t.wanted = "all";
    t.got = Format("%.0f abandoned", abandoned);
    t.penalty = static_cast<double>(abandoned);
    Add(s, std::move(t));
  }

  if (c.firstRound) {
    TermResult t;
    t.name = label + "round 1 distance";
    t.wanted = Format("%.0f-%.0f m", c.firstRound->lo, c.firstRound->hi);
    t.got = first ? Format("%.0f m", d1) : "not played";
    const double miss = first ? LogMiss(d1, c.firstRound->lo, c.firstRound->hi) : std::sqrt(kUnmeasurable);
    t.penalty = c.firstRoundWeight * miss * miss;
    Add(s, std::move(t));
  }
  for (const auto& [round, p] : c.ratioToRound1) {
    const PlayedRound* r = Round(played, round);
    // A first round of 0 m can't be divided by, so the ratio then counts as not played.
    const bool measured = r != nullptr && d1 > 0;
    AddPoint(s, label + "round " + std::to_string(round) + " / round 1", p, "%.2f",
             measured ? r->distance / d1 : 0, measured);
  }
  for (const auto& [round, p] : c.distance) {
    const PlayedRound* r = Round(played, round);
    AddPoint(s, label + "round " + std::to_string(round) + " distance", p, "%.0f m", r ? r->distance : 0,
             r != nullptr);
  }
  if (c.levelsPerRound) {
    const Range& want = *c.levelsPerRound;
    // Misses are measured in range widths, so a wide range forgives more. A range of 2 to 4 has
    // width 3, and buying 7 levels misses by (7 - 4) / 3 = 1.
    const double width = std::max(1.0, want.hi - want.lo + 1);
    // The starting lo and hi give way to the first counted round, and are shown only when there is
    // one.
    int counted = 0, inside = 0, lo = 1 << 30, hi = -1;
    double outside = 0;
    for (const PlayedRound& r : played.rounds) {
      if (r.round < c.levelsFromRound) continue;
      ++counted;
      lo = std::min(lo, r.levelsBought);
      hi = std::max(hi, r.levelsBought);
      const double b = r.levelsBought;
      if (b >= want.lo && b <= want.hi) {
        ++inside;
      } else {
        const double by = (b < want.lo ? want.lo - b : b - want.hi) / width;
        outside += by * by;
      }
    }
    TermResult t;
    t.name = label + "levels bought per round from round " + std::to_string(c.levelsFromRound);
    t.wanted = Format("%.0f-%.0f", want.lo, want.hi) + Format(" in %.0f%% of rounds", c.levelsShare * 100);
    if (counted == 0) {
      t.got = "not played";
      t.penalty = c.levelsWeight * kUnmeasurable;
    } else {
      const double share = static_cast<double>(inside) / counted;
      t.got = Format("%.0f-%.0f", lo, hi) + Format(", %.0f%% in range", share * 100);
      // Rounds outside the range are allowed as long as enough lie inside it.
      const double short_ = std::max(0.0, c.levelsShare - share);
      // The small threshold absorbs rounding in the share. With 80% wanted and 6 of 10 rounds
      // inside, the shortfall is 0.2, giving 0.04 plus the mean squared miss, times the weight.
      // That second part tells near misses from far ones at the same share.
      t.penalty = short_ > 1e-9 ? c.levelsWeight * (short_ * short_ + outside / counted) : 0;
    }
    Add(s, std::move(t));
  }
  if (c.growsBetween) {
    const auto [a, b] = *c.growsBetween;
    const PlayedRound* ra = Round(played, a);
    const PlayedRound* rb = Round(played, b);
    TermResult t;
    t.name = label + "growth from round " + std::to_string(a) + " to " + std::to_string(b);
    t.wanted = Format("at least x%.2f", c.growsBy);
    if (ra == nullptr || rb == nullptr || ra->distance <= 0) {
      t.got = "not played";
      t.penalty = c.growsWeight * kUnmeasurable;
    } else {
      const double ratio = rb->distance / ra->distance;
      t.got = Format("x%.2f", ratio);
      // The infinite upper limit means only too little growth costs anything: x1.5 against x2
      // misses by ln 1.33, about 0.29.
      const double miss = LogMiss(ratio, c.growsBy, INFINITY);
      t.penalty = c.growsWeight * miss * miss;
    }
    Add(s, std::move(t));
  }
}

}  // namespace

Score ScoreCurves(const Target& target, const std::vector<PlayedCurve>& played) {
  Score s;
  for (size_t i = 0; i < target.curves.size(); ++i) {
    // A curve with no rounds stands in for one that wasn't played, so its terms are penalised
    // instead of left out.
    static const PlayedCurve kNothing{};
    ScoreCurve(target, target.curves[i], i < played.size() ? played[i] : kNothing, s);
  }
  return s;
}

}  // namespace fit
