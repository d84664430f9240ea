/*
 * Turns the JSON text of a balance target into a checked Target, and lists the tuning variables a
 * fit may move. ParseTarget checks the keys, then reads the main curve, the optional curve without
 * videos and the scalar settings through one Reader, which remembers the first error and reports
 * failure by returning false. The variables come last: named ones are looked up in the whole
 * table, while a target without "vary" gets the progression variables with DefaultRange. Named
 * integer ranges are narrowed to whole numbers on the way, so later rounding cannot leave them.
 */
#include "fit/fit_target.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "tuning/dvr.h"

namespace fit {

namespace {

using nlohmann::json;

// Names of the table that shape the progression; the rest (ad pacing, the
// rating prompt, starting items, unread values) do not change a curve.
bool ShapesProgression(std::string_view name) {
  // Matched by prefix, so a new table entry that starts with one of these joins the default set
  // unless Unread names it.
  for (std::string_view prefix : {"F_GRAVITY", "F_DRAG", "I_RAMP_", "F_RAMP_", "I_JETPACK_", "F_JETPACK_",
                                  "I_OFFLINE_EARNINGS_BASE_PRICE", "F_OFFLINE_EARNINGS_", "I_OFFLINE_EARNINGS_LVL",
                                  "F_DISTANCE_TO_MONEY_MULTIPLIER"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Not read by the game: moving them would only waste evaluations.
bool Unread(std::string_view name) {
  return name == "I_JETPACK_LVL_TO_REDUCE_MULTIPLIER" || name == "F_JETPACK_NEW_POWER_MULTIPLIER" ||
         name == "F_OFFLINE_EARNINGS_LINEAR_FACTOR";
}

// Checks return false through Fail, so calls can be chained with || and the innermost message, set
// first, is the one reported.
struct Reader {
  std::string error;

  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  bool Number(const json& j, const std::string& what, double& out) {
    if (!j.is_number()) return Fail(what + " must be a number");
    out = j.get<double>();
    if (!std::isfinite(out)) return Fail(what + " must be finite");
    return true;
  }

  // Accepts [100, 200] or {"range": [100, 200], "weight": 2}. The weight is written only in the
  // second form, so the caller's default stands otherwise; lo may equal hi.
  bool RangeOf(const json& j, const std::string& what, Range& out, double* weight) {
    const json* pair = &j;
    if (j.is_object()) {
      // The key is checked first because operator[] on a const json object requires it to exist.
      if (!j.contains("range")) return Fail(what + " needs \"range\": [lo, hi]");
      pair = &j["range"];
      if (j.contains("weight") && !Weight(j["weight"], what, *weight)) return false;
    }
    if (!pair->is_array() || pair->size() != 2) return Fail(what + " must be [lo, hi]");
    if (!Number((*pair)[0], what, out.lo) || !Number((*pair)[1], what, out.hi)) return false;
    if (out.lo > out.hi) return Fail(what + ": lo is above hi");
    return true;
  }

  bool Weight(const json& j, const std::string& what, double& out) {
    if (!Number(j, what + " weight", out)) return false;
    if (out < 0) return Fail(what + " weight must be >= 0");
    return true;
  }

  // Takes a bare number such as 4.0, which keeps the default tolerance, or an object with "value"
  // and optional "tolerance" and "weight". The value must be positive.
  bool Point(const json& j, const std::string& what, double defaultTolerance, PointTerm& out) {
    out.tolerance = defaultTolerance;
    if (j.is_object()) {
      if (!j.contains("value")) return Fail(what + " needs \"value\"");
      if (!Number(j["value"], what, out.value)) return false;
      if (j.contains("tolerance") && !Number(j["tolerance"], what + " tolerance", out.tolerance)) return false;
      if (j.contains("weight") && !Weight(j["weight"], what, out.weight)) return false;
    } else if (!Number(j, what, out.value)) {
      return false;
    }
    if (out.value <= 0) return Fail(what + " must be > 0");
    if (out.tolerance < 0) return Fail(what + " tolerance must be >= 0");
    return true;
  }

  bool RoundMap(const json& j, const std::string& what, int rounds, double tolerance,
                std::map<int, PointTerm>& out) {
    if (!j.is_object()) return Fail(what + " must map round numbers to values");
    for (const auto& [key, value] : j.items()) {
      char* end = nullptr;
      const long round = std::strtol(key.c_str(), &end, 10);
      // Testing *end catches trailing text, so "10x" is refused, and a number too large for long
      // comes back as LONG_MAX and fails the upper limit.
      if (key.empty() || *end != '\0' || round < 1 || round > rounds)
        return Fail(what + ": round \"" + key + "\" is not between 1 and \"rounds\"");
      if (!Point(value, what + "[" + key + "]", tolerance, out[static_cast<int>(round)])) return false;
    }
    return true;
  }

  bool Curve(const json& j, int rounds, double tolerance, CurveTarget& c) {
    // The tolerance is a by-value parameter: a curve's own setting overrides it for that curve's
    // points only, and must be read before the round maps use it.
    if (j.contains("tolerance") && !Number(j["tolerance"], "tolerance", tolerance)) return false;
    if (j.contains("first_round_m")) {
      c.firstRound.emplace();
      if (!RangeOf(j["first_round_m"], "first_round_m", *c.firstRound, &c.firstRoundWeight)) return false;
    }
    if (j.contains("distance_ratio_to_round_1") &&
        !RoundMap(j["distance_ratio_to_round_1"], "distance_ratio_to_round_1", rounds, tolerance, c.ratioToRound1))
      return false;
    if (j.contains("distance_m") && !RoundMap(j["distance_m"], "distance_m", rounds, tolerance, c.distance))
      return false;
    if (j.contains("levels_per_round")) {
      c.levelsPerRound.emplace();
      if (!RangeOf(j["levels_per_round"], "levels_per_round", *c.levelsPerRound, &c.levelsWeight)) return false;
    }
    if (j.contains("levels_from_round")) {
      double from = 0;
      if (!Number(j["levels_from_round"], "levels_from_round", from)) return false;
      // Numbers are read as doubles, so a round like 2.5 has to be refused before the cast would
      // cut it to 2.
      if (from < 1 || from > rounds || from != std::floor(from))
        return Fail("levels_from_round must be a round between 1 and \"rounds\"");
      c.levelsFromRound = static_cast<int>(from);
    }
    if (j.contains("levels_share")) {
      if (!Number(j["levels_share"], "levels_share", c.levelsShare)) return false;
      if (c.levelsShare < 0 || c.levelsShare > 1) return Fail("levels_share must lie in [0, 1]");
    }
    if (j.contains("grows_between")) {
      const json& g = j["grows_between"];
      double a = 0, b = 0;
      if (!g.is_array() || g.size() != 2 || !Number(g[0], "grows_between", a) || !Number(g[1], "grows_between", b))
        return Fail("grows_between must be [round, later round]");
      if (a < 1 || b > rounds || a >= b) return Fail("grows_between must name two rounds, the first earlier");
      c.growsBetween = {static_cast<int>(a), static_cast<int>(b)};
    }
    if (j.contains("grows_by") && !Number(j["grows_by"], "grows_by", c.growsBy)) return false;
    if (j.contains("grows_weight") && !Weight(j["grows_weight"], "grows", c.growsWeight)) return false;
    return true;
  }

  // A misspelt key would otherwise be ignored without a word.
  bool OnlyKnownKeys(const json& j, std::initializer_list<std::string_view> extra) {
    // Both the main object and "no_videos" are checked against this list. A new key read in Curve
    // must be added here too, or targets that use it are refused.
    static constexpr std::string_view kCurveKeys[] = {
        "first_round_m", "distance_ratio_to_round_1", "distance_m", "levels_per_round", "levels_from_round",
        "levels_share",  "grows_between",             "grows_by",   "grows_weight",     "tolerance"};
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find(std::begin(kCurveKeys), std::end(kCurveKeys), key) == std::end(kCurveKeys) &&
          std::find(extra.begin(), extra.end(), key) == extra.end())
        return Fail("unknown key \"" + key + "\"");
    }
    return true;
  }
};

double ValidLo(const DynamicRange<int64_t>& r) { return static_cast<double>(r.min); }
// Ranges in a target are closed, so an exclusive minimum moves up to the next double: above 0
// becomes the smallest positive double.
double ValidLo(const DynamicRange<double>& r) {
  return r.minExclusive ? std::nextafter(r.min, std::numeric_limits<double>::infinity()) : r.min;
}

std::vector<TableVariable> TableVariables(bool progressionOnly) {
  std::vector<TableVariable> out;
  DVR::ConstructAll();
// DVR_VARIABLES expands this once per table entry, which keeps the table's order. Casting to the
// entry's own type first gives the default as that type holds it, before it becomes a double.
#define FIT_LIST_VARIABLE(type, member, name, value, range)                                   \
  if (!progressionOnly || (ShapesProgression(name) && !Unread(name)))                         \
    out.push_back({name, std::is_integral_v<type>, static_cast<double>(static_cast<type>(value)), \
                   ValidLo(range), static_cast<double>(range.max)});
  DVR_VARIABLES(FIT_LIST_VARIABLE)
#undef FIT_LIST_VARIABLE
  return out;
}

}  // namespace

int CurveTarget::LastRoundNamed() const {
  int last = 1;
  // The map is sorted by round, so its last key is the highest. Ratios up to round 10 and growth
  // from round 2 to 12 give 12.
  if (!ratioToRound1.empty()) last = std::max(last, ratioToRound1.rbegin()->first);
  if (!distance.empty()) last = std::max(last, distance.rbegin()->first);
  if (growsBetween) last = std::max(last, growsBetween->second);
  return last;
}

std::vector<TableVariable> ProgressionVariables() { return TableVariables(true); }
std::vector<TableVariable> AllTableVariables() { return TableVariables(false); }

Range DefaultRange(const TableVariable& v) {
  const double d = v.builtIn;
  // A growth factor of 1.05 gets [1, 1.1], while halving and doubling it would allow 0.525 to 2.1.
  if (!v.integer && d > 1 && d < 2) return {1.0, 1.0 + 2.0 * (d - 1.0)};
  // Zero cannot be scaled, so it gets a fixed width.
  if (d == 0) return {std::max(0.0, v.validLo), v.integer ? 10.0 : 1.0};
  const double a = d / 2, b = d * 2;
  // A negative default swaps the ends: -10 gives a = -5 and b = -20, so min and max are needed to
  // get [-20, -5].
  Range r{std::max(std::min(a, b), v.validLo), std::min(std::max(a, b), v.validHi)};
  // Integer bounds are rounded inwards: 5 gives [2.5, 10], then [3, 10].
  if (v.integer) r = {std::ceil(r.lo), std::floor(r.hi)};
  return r;
}

std::optional<Target> ParseTarget(std::string_view text, std::string& error) {
  // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
  const json j = json::parse(text.begin(), text.end(), nullptr, false);
  Reader in;
  // A Reader message wins over why, so fail("") is for cases where the Reader has already set one.
  auto fail = [&](const std::string& why) -> std::optional<Target> {
    error = in.error.empty() ? why : in.error;
    return std::nullopt;
  };
  if (j.is_discarded() || !j.is_object()) return fail("the target is not a JSON object");
  if (!in.OnlyKnownKeys(j, {"rounds", "videos", "no_videos", "vary", "policy", "seed"})) return fail("");
  Target t;
  double rounds = 0;
  if (!j.contains("rounds") || !in.Number(j["rounds"], "rounds", rounds) || rounds < 1 || rounds > 500 ||
      rounds != std::floor(rounds))
    return fail("\"rounds\" must be a whole number from 1 to 500");
  t.rounds = static_cast<int>(rounds);
  double tolerance = 0.1;
  if (j.contains("tolerance") && !in.Number(j["tolerance"], "tolerance", tolerance)) return fail("");

  CurveTarget main;
  if (j.contains("videos")) {
    if (!j["videos"].is_boolean()) return fail("\"videos\" must be true or false");
    main.videos = j["videos"].get<bool>();
  }
  if (!in.Curve(j, t.rounds, tolerance, main)) return fail("");
  t.curves.push_back(main);
  if (j.contains("no_videos")) {
    if (!j["no_videos"].is_object()) return fail("\"no_videos\" must be an object of curve terms");
    if (!main.videos) return fail("\"no_videos\" needs the main curve to be played with videos");
    if (!in.OnlyKnownKeys(j["no_videos"], {})) return fail("");
    // Starts from the defaults: only the tolerance carries over from the top level, not the main
    // curve's terms.
    CurveTarget second;
    second.videos = false;
    if (!in.Curve(j["no_videos"], t.rounds, tolerance, second)) return fail("");
    t.curves.push_back(second);
  }

  if (j.contains("policy")) {
    if (!j["policy"].is_string()) return fail("\"policy\" must be a text");
    t.policy = j["policy"].get<std::string>();
  }
  if (j.contains("seed")) {
    double seed = 0;
    if (!in.Number(j["seed"], "seed", seed) || seed < 0 || seed > 4294967295.0 || seed != std::floor(seed))
      return fail("\"seed\" must be a whole number from 0 to 4294967295");
    t.seed = static_cast<std::uint32_t>(seed);
  }

  const std::vector<TableVariable> table = AllTableVariables();
  // The result points into table, which must stay alive and unchanged while it is used.
  auto lookup = [&](const std::string& name) -> const TableVariable* {
    for (const TableVariable& v : table)
      if (v.name == name) return &v;
    return nullptr;
  };
  if (!j.contains("vary")) {
    for (const TableVariable& v : ProgressionVariables()) {
      const Range r = DefaultRange(v);
      t.vary.push_back({v.name, v.integer, r.lo, r.hi, v.builtIn});
    }
  } else {
    const json& vary = j["vary"];
    if (!vary.is_object() || vary.empty()) return fail("\"vary\" must map variable names to [lo, hi] or null");
    for (const auto& [name, range] : vary.items()) {
      const TableVariable* v = lookup(name);
      if (v == nullptr) return fail("\"vary\" names " + name + ", which is not a tuning variable");
      Range r = DefaultRange(*v);
      double unusedWeight = 0;
      // A null keeps DefaultRange. A weight is accepted in the object form but has no effect on a
      // variable.
      if (!range.is_null() && !in.RangeOf(range, "vary." + name, r, &unusedWeight)) return fail("");
      if (r.lo < v->validLo || r.hi > v->validHi)
        return fail("vary." + name + " leaves the values the configuration accepts for it");
      // [1.2, 3.8] becomes [2, 3], while [1.2, 1.8] becomes [2, 1] and is refused below.
      if (v->integer) r = {std::ceil(r.lo), std::floor(r.hi)};
      if (r.lo > r.hi) return fail("vary." + name + " holds no whole number");
      t.vary.push_back({name, v->integer, r.lo, r.hi, v->builtIn});
    }
  }
  return t;
}

}  // namespace fit
