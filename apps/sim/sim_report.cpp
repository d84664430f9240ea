/*
 * Writes round and run records as JSON, CSV, plain text and an HTML page, and reads the JSON back.
 * One table, Fields(), gives the name, kind, precision and accessors of each reported member; the
 * JSON, the CSV and the charts go through it, so they agree on names and rounding. RunJson and
 * RunFromJson carry a run from a child process to its parent, and RoundJson and RoundFromJson do
 * the same for a single round. HtmlReport escapes its text with HtmlText and draws one chart per
 * entry of ReportSeries.
 */
#include "sim_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace {

// Decides how FieldText writes a value: as a whole number, as true or false, or with fixed
// decimals.
enum class Kind { Int, Bool, Number };

// One reported member. Values pass through as double whatever the member's type, which is exact
// for a 32-bit int and uses 1 and 0 for a bool.
struct Field {
  const char* name;
  Kind kind;
  int decimals;
  std::function<double(const RoundReport&)> get;
  std::function<void(RoundReport&, double)> set;
};

// The member's own spelling becomes the JSON key and the CSV column. Renaming a member therefore
// changes the output format, and records written under the old name no longer load.
#define RJ_INT(member)                                                                                          \
  Field {                                                                                                       \
#member, Kind::Int, 0,                                                                                      \
        [](const RoundReport& r) { return double(r.member); }, [](RoundReport & r,                              \
                                                                  double v) { r.member = static_cast<int>(v); } \
  }
#define RJ_BOOL(member)                                                                                              \
  Field {                                                                                                            \
#member, Kind::Bool, 0,                                                                                          \
        [](const RoundReport& r) { return r.member ? 1.0 : 0.0; },                                                   \
                                                                [](RoundReport & r, double v) { r.member = v != 0; } \
  }
#define RJ_NUM(member, decimals)                                                                       \
  Field {                                                                                              \
#member, Kind::Number, decimals,                                                                   \
        [](const RoundReport& r) { return r.member; }, [](RoundReport & r, double v) { r.member = v; } \
  }

// The order here is the column order of the CSV and the key order of the JSON. A member added here
// appears in both, and RoundFromJson then requires it.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      RJ_INT(round),          RJ_INT(store_round),     RJ_INT(onboarding),
      RJ_BOOL(completed),     RJ_NUM(distance_m, 2),   RJ_NUM(best_m, 2),
      RJ_NUM(air_time_s, 3),  RJ_NUM(max_height_m, 2), RJ_NUM(max_speed_kmh, 1),
      RJ_NUM(game_time_s, 3), RJ_NUM(wall_ms, 1),      RJ_NUM(earned, 0),
      RJ_NUM(balance, 0),     RJ_INT(ramp_level),      RJ_INT(jetpack_level),
      RJ_INT(offline_level),  RJ_INT(levels_bought),   RJ_NUM(offline_earned, 0),
      RJ_INT(interstitials),  RJ_INT(rewarded),        RJ_NUM(end_y_m, 2),
      RJ_NUM(end_z_m, 2),     RJ_BOOL(end_grounded),
  };
  return fields;
}

#undef RJ_INT
#undef RJ_BOOL
#undef RJ_NUM

// The format must take the precision before the value, as "%.*f" does. Text beyond 63 characters
// would be cut, which the callers with unbounded values avoid by leaving fixed notation at 1e15.
std::string Printf(const char* format, double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, decimals, value);
  return buffer;
}

std::string FieldText(const Field& f, const RoundReport& r) {
  const double v = f.get(r);
  switch (f.kind) {
    case Kind::Int:
      return std::to_string(static_cast<long long>(v));
    case Kind::Bool:
      return v != 0 ? "true" : "false";
    case Kind::Number:
      return JsonNumber(v, f.decimals);
  }
  return "null";
}

std::string Num(double v, int decimals = 1) { return Printf("%.*f", v, decimals); }

/// 1234567.8 as "1,234,568" (no decimals) or with `decimals`.
std::string Grouped(double v, int decimals) {
  if (!std::isfinite(v)) return "n/a";
  // Above this size the number is in exponent form, where grouping digits makes no sense.
  if (std::fabs(v) >= 1e15) return JsonNumber(v, decimals);
  // Works on the absolute value, so the minus sign is not counted as a digit; it is put back at
  // the end.
  std::string digits = Printf("%.*f", std::fabs(v), decimals);
  const size_t dot = std::min(digits.find('.'), digits.size());
  std::string whole;
  for (size_t i = 0; i < dot; ++i) {
    whole += digits[i];
    // Counts the digits still to come before the point. For 12345.67 with one decimal the text is
    // "12345.7": after the 2 there are 3 left, so a comma follows, giving "12,345.7".
    const size_t left = dot - i - 1;
    if (left > 0 && left % 3 == 0) whole += ',';
  }
  return (v < 0 ? "-" : "") + whole + digits.substr(dot);
}

// Chart and HtmlReport both pick a colour by the run's index, which ties the legend to the lines.
// A seventh run starts again with the first colour.
const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf"};

// Draws one field for all runs on shared axes, so the lines can be compared directly. `field` must
// be the name of an entry in Fields(), because the search result is used without a test.
std::string Chart(const std::string& field, const std::string& heading, const std::vector<SimRun>& runs) {
  const Field* f = nullptr;
  for (const Field& candidate : Fields())
    if (field == candidate.name) f = &candidate;
  constexpr double W = 720, H = 270, left = 70, right = 20, top = 30, bottom = 50;
  // These defaults serve a chart without rounds; the first round seen replaces both.
  int minRound = 0, maxRound = 1;
  double maxValue = 0;
  bool any = false;
  for (const SimRun& run : runs)
    for (const RoundReport& r : run.rounds) {
      const double v = f->get(r);
      if (std::isfinite(v)) maxValue = std::max(maxValue, v);
      if (!any) minRound = maxRound = r.store_round;
      minRound = std::min(minRound, r.store_round);
      maxRound = std::max(maxRound, r.store_round);
      any = true;
    }
  // With nothing above zero there is no scale to divide by, so 1 stands in as the top of the axis.
  if (maxValue <= 0) maxValue = 1;
  // At least 1, so a single round does not divide by zero; it lands on the left edge. Being a
  // double, it also keeps the division in x() from truncating.
  const double span = std::max(1, maxRound - minRound);
  // The plot is 720 - 70 - 20 = 630 wide. With rounds 1 to 11, round 6 is at 70 + 5 / 10 * 630 =
  // 385.
  auto x = [&](int round) { return left + (round - minRound) / span * (W - left - right); };
  // SVG's y grows downwards, hence the 1 - share. The plot is 190 high: the maximum is at 30, half
  // of it at 125 and zero at 220. Negative and non-finite values are drawn on the axis.
  auto y = [&](double v) {
    if (!std::isfinite(v)) v = 0;
    return top + (1 - std::clamp(v / maxValue, 0.0, 1.0)) * (H - top - bottom);
  };
  std::string s = "<figure>\n<svg class=\"chart\" data-series=\"" + field +
                  "\" xmlns=\"http://www.w3.org/2000/svg\" "
                  "width=\"" +
                  Num(W, 0) + "\" height=\"" + Num(H, 0) + "\" viewBox=\"0 0 " + Num(W, 0) + " " + Num(H, 0) + "\">\n";
  s += "<text x=\"" + Num(left, 0) + "\" y=\"18\" class=\"title\">" + HtmlText(heading) + "</text>\n";
  // Axes, with the top value and the first and last round.
  s += "<line class=\"axis\" x1=\"" + Num(left) + "\" y1=\"" + Num(H - bottom) + "\" x2=\"" + Num(W - right) +
       "\" y2=\"" + Num(H - bottom) + "\"/>\n";
  s += "<line class=\"axis\" x1=\"" + Num(left) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(left) + "\" y2=\"" +
       Num(H - bottom) + "\"/>\n";
  // Small measured values get a decimal, as in 85.3; counts and values from 100 up are shown
  // whole.
  s += "<text x=\"" + Num(left - 6) + "\" y=\"" + Num(top + 4) + "\" class=\"tick\" text-anchor=\"end\">" +
       Grouped(maxValue, f->kind == Kind::Number && maxValue < 100 ? 1 : 0) + "</text>\n";
  s += "<text x=\"" + Num(left - 6) + "\" y=\"" + Num(H - bottom + 4) +
       "\" class=\"tick\" text-anchor=\"end\">0</text>\n";
  for (int round : {minRound, maxRound})
    s += "<text x=\"" + Num(x(round)) + "\" y=\"" + Num(H - bottom + 28) + "\" class=\"tick\" text-anchor=\"middle\">" +
         std::to_string(round) + "</text>\n";
  s += "<text x=\"" + Num((left + W - right) / 2) + "\" y=\"" + Num(H - 6) +
       "\" class=\"tick\" text-anchor=\"middle\">round</text>\n";
  for (size_t k = 0; k < runs.size(); ++k) {
    const SimRun& run = runs[k];
    const char* colour = kColours[k % std::size(kColours)];
    std::string points;
    for (const RoundReport& r : run.rounds) points += Num(x(r.store_round)) + "," + Num(y(f->get(r))) + " ";
    s += "<g class=\"run\" data-run=\"" + HtmlText(run.label) + "\">\n";
    s += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" points=\"" + points +
         "\"/>\n";
    for (const RoundReport& r : run.rounds) {
      const double v = f->get(r);
      // The position is clamped for drawing, but data-value and the tooltip carry the value as
      // JsonNumber writes it, so a point drawn on the axis can still read "null".
      s += "<circle class=\"point\" data-round=\"" + std::to_string(r.store_round) + "\" data-value=\"" +
           JsonNumber(v, f->decimals) + "\" cx=\"" + Num(x(r.store_round)) + "\" cy=\"" + Num(y(v)) +
           "\" r=\"3\" fill=\"" + (r.completed ? colour : "white") + "\" stroke=\"" + colour + "\"><title>" +
           HtmlText(run.label) + ", round " + std::to_string(r.store_round) + ": " + JsonNumber(v, f->decimals) +
           (r.completed ? "" : " (abandoned)") + "</title></circle>\n";
      if (r.levels_bought > 0) {
        // A purchase: a small triangle under the axis at the round.
        const double px = x(r.store_round), py = H - bottom + 2 + 5.0 * static_cast<double>(k);
        s += "<path class=\"purchase\" data-round=\"" + std::to_string(r.store_round) + "\" d=\"M" + Num(px) + " " +
             Num(py) + " l-3 5 h6 z\" fill=\"" + colour + "\"><title>" + HtmlText(run.label) + ", round " +
             std::to_string(r.store_round) + ": bought " + std::to_string(r.levels_bought) +
             " level(s)</title></path>\n";
      }
    }
    s += "</g>\n";
  }
  s += "</svg>\n</figure>\n";
  return s;
}

}  // namespace

// Leaves single quotes alone, so an attribute that holds this text must be in double quotes, as
// those here are. Going character by character means an ampersand it has just written is not
// escaped again.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string JsonNumber(double value, int decimals) {
  // JSON has no NaN or infinity, so both become null; RoundFromJson turns null back into NaN.
  if (!std::isfinite(value)) return "null";
  // Exponent form keeps huge values short, and it is still a valid JSON number: 1e15 becomes
  // "1.000000e+15".
  if (std::fabs(value) >= 1e15) return Printf("%.*e", value, 6);
  std::string text = Printf("%.*f", value, decimals);
  // Removes the sign of a value that rounds to zero: -0.004 with two decimals prints as "-0.00"
  // and is replaced by "0.00".
  if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) text = Printf("%.*f", 0.0, decimals);
  return text;
}

// The library adds the quotes and the escapes. The text has to be UTF-8, as dump() throws on other
// bytes.
std::string JsonString(const std::string& text) { return nlohmann::json(text).dump(); }

// Quotes the text whether it needs it or not, so commas in a label do not split the cell. Inner
// quotes are doubled: a"b becomes "a""b".
std::string CsvText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The result has no line break in it. RunSweep relies on that when it takes the last line of a
// child's output as the whole report.
std::string RoundJson(const RoundReport& r) {
  std::string s = "{";
  for (const Field& f : Fields()) {
    if (s.size() > 1) s += ", ";
    s += '"';
    s += f.name;
    s += "\": ";
    s += FieldText(f, r);
  }
  return s + "}";
}

// Strict about missing keys and silent about extra ones: without any one of the fields there is no
// report.
std::optional<RoundReport> RoundFromJson(const std::string& text) {
  // With the last argument false, bad text gives a discarded value instead of an exception, and
  // that fails the object test below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  RoundReport r;
  for (const Field& f : Fields()) {
    const auto it = j.find(f.name);
    if (it == j.end()) return std::nullopt;
    if (it->is_boolean())
      f.set(r, it->get<bool>() ? 1 : 0);
    else if (it->is_number())
      f.set(r, it->get<double>());
    else if (it->is_null())
      f.set(r, std::nan(""));
    else
      return std::nullopt;
  }
  return r;
}

// For people to read; nothing here parses it. The text is cut at 511 characters should the values
// be extremely long.
std::string RoundText(const RoundReport& r) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "round %d (onboarding %d)%s: %.1f m (best %.1f m), %.2f s in the air, top %.1f m high, %.0f km/h; "
                "%.1f s game time in %.1f ms; earned %.0f (away %.0f), balance %.0f, levels %d/%d/%d, "
                "%d interstitial(s), %d rewarded",
                r.round, r.onboarding, r.completed ? "" : " abandoned", r.distance_m, r.best_m, r.air_time_s,
                r.max_height_m, r.max_speed_kmh, r.game_time_s, r.wall_ms, r.earned, r.offline_earned, r.balance,
                r.ramp_level, r.jetpack_level, r.offline_level, r.interstitials, r.rewarded);
  return buffer;
}

std::string CsvHeader() {
  std::string s;
  for (const Field& f : Fields()) {
    if (!s.empty()) s += ',';
    s += f.name;
  }
  return s;
}

std::string CsvRow(const RoundReport& r) {
  std::string s;
  // The text so far cannot tell whether a cell has been written, since an empty first cell adds
  // nothing to it; the flag can.
  bool first = true;
  for (const Field& f : Fields()) {
    if (!first) s += ",";
    first = false;
    const std::string text = FieldText(f, r);
    // A non-finite number becomes an empty cell, so a numeric column holds no words.
    if (text != "null") s += text;
  }
  return s;
}

// Compares the first round's distance with the last one's and totals the rest, so `rounds` must be
// in playing order. The levels are those of the last round.
std::string RunSummary(const std::vector<RoundReport>& rounds) {
  if (rounds.empty()) return "no round played";
  double earned = 0, offline = 0;
  int interstitials = 0, videos = 0, abandoned = 0;
  for (const RoundReport& r : rounds) {
    // One NaN would turn the whole sum into NaN, so such rounds are left out of the total.
    if (std::isfinite(r.earned)) earned += r.earned;
    if (std::isfinite(r.offline_earned)) offline += r.offline_earned;
    interstitials += r.interstitials;
    videos += r.rewarded;
    if (!r.completed) ++abandoned;
  }
  const RoundReport& first = rounds.front();
  const RoundReport& last = rounds.back();
  std::string s = std::to_string(rounds.size()) + (rounds.size() == 1 ? " round" : " rounds");
  if (abandoned > 0) s += " (" + std::to_string(abandoned) + " abandoned)";
  s += ", distance " + Grouped(first.distance_m, 1) + " m -> " + Grouped(last.distance_m, 1) + " m";
  s += ", earned " + Grouped(earned, 0);
  if (offline > 0) s += " (+" + Grouped(offline, 0) + " offline)";
  s += ", levels " + std::to_string(last.ramp_level) + "/" + std::to_string(last.jetpack_level) + "/" +
       std::to_string(last.offline_level);
  int bought = 0;
  for (const RoundReport& r : rounds) bought += r.levels_bought;
  s += " (" + std::to_string(bought) + " bought)";
  s += ", " + std::to_string(interstitials) + (interstitials == 1 ? " interstitial, " : " interstitials, ") +
       std::to_string(videos) + (videos == 1 ? " video" : " videos");
  return s;
}

std::string AbandonReason(const RoundReport& r, double maxRoundSeconds) {
  return "round " + std::to_string(r.round) + " (store round " + std::to_string(r.store_round) +
         ") abandoned: it had not ended after " + Num(maxRoundSeconds, 0) + " s of game time; the vehicle was at z " +
         JsonNumber(r.end_z_m, 1) + " m, height " + JsonNumber(r.end_y_m, 1) + " m, " +
         (r.end_grounded ? "on the ground" : "not on the ground") + ", " + JsonNumber(r.distance_m, 1) + " m scored";
}

// The inverse of RunFromJson. It puts each round on a line of its own, so the object spans several
// lines and has to be read whole, not by its last line.
std::string RunJson(const SimRun& run) {
  std::string s = "{\"label\": " + JsonString(run.label) + ", \"options\": {";
  bool first = true;
  for (const auto& [k, v] : run.options) {
    s += (first ? "" : ", ") + JsonString(k) + ": " + JsonString(v);
    first = false;
  }
  s += "}, \"tuning\": {";
  first = true;
  for (const auto& [k, v] : run.tuning) {
    s += (first ? "" : ", ") + JsonString(k) + ": " + JsonString(v);
    first = false;
  }
  s += "}, \"rounds\": [";
  first = true;
  for (const RoundReport& r : run.rounds) {
    // The break goes before each round, with the comma in front of it from the second on, so none
    // trails after the last.
    s += (first ? "\n" : ",\n") + RoundJson(r);
    first = false;
  }
  return s + "]}\n";
}

// All or nothing: one malformed option or round discards the whole run, and RunComparison then
// reports it as having no record.
std::optional<SimRun> RunFromJson(const std::string& text) {
  // The ordered type keeps options and tuning in the order they were written; the plain json type
  // would sort them by key and reorder the report's tables.
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("label") || !j.contains("rounds") || !j["rounds"].is_array()) return std::nullopt;
  SimRun run;
  if (!j["label"].is_string()) return std::nullopt;
  run.label = j["label"].get<std::string>();
  for (const char* key : {"options", "tuning"}) {
    if (!j.contains(key) || !j[key].is_object()) return std::nullopt;
    for (const auto& [k, v] : j[key].items()) {
      if (!v.is_string()) return std::nullopt;
      (std::string(key) == "options" ? run.options : run.tuning).emplace_back(k, v.get<std::string>());
    }
  }
  for (const auto& round : j["rounds"]) {
    // Written out and parsed again so that rounds inside a run obey the same rules as a single
    // round's report.
    auto r = RoundFromJson(round.dump());
    if (!r) return std::nullopt;
    run.rounds.push_back(*r);
  }
  return run;
}

// Each first entry must match a name in Fields(), where Chart looks it up; the second is the
// heading shown. The charts appear in this order.
const std::vector<std::pair<std::string, std::string>>& ReportSeries() {
  static const std::vector<std::pair<std::string, std::string>> series = {
      {"distance_m", "Distance (m)"},        {"earned", "Cash earned in the round"},
      {"balance", "Balance after shopping"}, {"ramp_level", "Ramp level"},
      {"jetpack_level", "Jetpack level"},    {"offline_level", "Offline earnings level"},
  };
  return series;
}

// Builds the page as one string with its styles and drawings inline, so it needs no other file.
// The order of `runs` sets the legend, the colours and the tables.
std::string HtmlReport(const std::vector<SimRun>& runs, const std::string& title) {
  std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + HtmlText(title) +
                  "</title>\n<style>\n"
                  "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
                  "figure { margin: 1em 0; }\n"
                  ".title { font-size: 14px; font-weight: bold; }\n"
                  ".tick { font-size: 11px; fill: #555; }\n"
                  ".axis { stroke: #888; }\n"
                  "table { border-collapse: collapse; margin: 0.5em 0 1.5em; font-size: 13px; }\n"
                  "td, th { border: 1px solid #ccc; padding: 2px 6px; text-align: left; }\n"
                  ".swatch { display: inline-block; width: 1em; height: 0.6em; margin-right: 0.3em; }\n"
                  "</style>\n</head>\n<body>\n<h1>" +
                  HtmlText(title) + "</h1>\n<p class=\"legend\">";
  // Indexes the colours as Chart does; both loops have to walk `runs` in the same order for the
  // swatches to match the lines.
  for (size_t k = 0; k < runs.size(); ++k)
    s += "<span class=\"swatch\" style=\"background:" + std::string(kColours[k % std::size(kColours)]) + "\"></span>" +
         HtmlText(runs[k].label) + ": " + HtmlText(RunSummary(runs[k].rounds)) + "<br/>\n";
  s += "Triangles under a chart's axis mark the rounds after which upgrades were bought; a hollow point is a "
       "round abandoned before it ended.</p>\n";
  for (const auto& [field, heading] : ReportSeries()) s += Chart(field, heading, runs);
  for (const SimRun& run : runs) {
    s += "<h2>" + HtmlText(run.label) + "</h2>\n<h3>Options</h3>\n<table class=\"options\">\n";
    for (const auto& [k, v] : run.options) s += "<tr><th>" + HtmlText(k) + "</th><td>" + HtmlText(v) + "</td></tr>\n";
    s += "</table>\n<h3>Tuning in effect</h3>\n<table class=\"tuning\">\n";
    for (const auto& [k, v] : run.tuning) s += "<tr><th>" + HtmlText(k) + "</th><td>" + HtmlText(v) + "</td></tr>\n";
    s += "</table>\n";
  }
  return s + "</body>\n</html>\n";
}
