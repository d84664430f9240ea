/*
 * Turns a command line into a solver run, and the solver's result into an answer file, an HTML
 * page and a console summary. RunFit parses the options, loads the target, checks that both output
 * paths open for writing, and hands Solve a fresh scratch folder that is removed once it returns.
 * The best values then go through AnswerFile, and the whole result through ReportHtml, which fills
 * its tables from TermRows and draws its curves with Chart. The console summary uses TermRows too,
 * so page and terminal show the same verdicts. Errors found before the search leave through Usage
 * with status 2.
 */
#include "fit/fit_main.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "fit/fit_play.h"
#include "sim_report.h"

namespace fit {

namespace {

const char* kUsage =
    "usage: rampjet-sim --fit TARGET.json --out ANSWER.json [options]\n"
    "  --report FILE.html   the comparison page (default: ANSWER with .html)\n"
    "  --evaluations N      candidate tunings to play at most (default 200)\n"
    "  --budget SECONDS     stop searching after this long (the result then depends on the machine)\n"
    "  --workers N          parallel searches (default: one per core and curve)\n"
    "  --sim PATH           the sim binary that plays the candidates (default: this one)\n"
    "  --quiet              no progress lines\n"
    "exit status: 0 target met, 1 not met (the closest tuning is written), 2 bad arguments\n";

// Returns the status itself, so a caller can report and leave in one step with `return
// Usage(...)`.
int Usage(const std::string& why) {
  std::fprintf(stderr, "rampjet-sim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// The buffer holds 63 characters; snprintf cuts longer text instead of overrunning it.
std::string Fixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

// One SVG line chart of a per-round series for the built-in tuning and the fit.
std::string Chart(const std::string& title, const std::vector<double>& a, const std::vector<double>& b, bool logY) {
  // With these margins the plot area runs from x 56 to 548 and from y 28 to 192, in SVG units.
  const double w = 560, h = 220, left = 56, right = 12, top = 28, bottom = 28;
  double lo = INFINITY, hi = -INFINITY;
  // On a log scale, values below 1 count as 1, so a round of 0 m is drawn at 0 instead of minus
  // infinity.
  auto y = [&](double v) { return logY ? std::log10(std::max(v, 1.0)) : v; };
  for (const auto* s : {&a, &b})
    for (double v : *s) {
      lo = std::min(lo, y(v));
      hi = std::max(hi, y(v));
    }
  // The negated test catches both a flat series and no data at all, where lo is still +infinity.
  // Without it py would divide by zero. A flat series at 3 gets the range 2 to 4 and so runs
  // mid-height; no data gives 0 to 2.
  if (!(hi > lo)) {
    lo = std::isfinite(lo) ? lo - 1 : 0;
    hi = lo + 2;
  }
  // The longer series sets the scale, so a shorter one simply ends early. The minimum of 2 keeps n
  // - 1 above zero in px when there is only one round.
  const size_t n = std::max<size_t>(2, std::max(a.size(), b.size()));
  auto px = [&](size_t i) { return left + (w - left - right) * static_cast<double>(i) / static_cast<double>(n - 1); };
  // SVG y grows downwards, hence the 1 - fraction: hi lands at y 28 and lo at y 192.
  auto py = [&](double v) { return top + (h - top - bottom) * (1 - (y(v) - lo) / (hi - lo)); };
  std::ostringstream svg;
  svg << "<svg class=\"chart\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 " << w << ' ' << h
      << "\"><text x=\"" << left << "\" y=\"16\" font-weight=\"bold\">" << HtmlText(title) << "</text>";
  svg << "<line x1=\"" << left << "\" y1=\"" << h - bottom << "\" x2=\"" << w - right << "\" y2=\"" << h - bottom
      << "\" stroke=\"#999\"/><line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\""
      << h - bottom << "\" stroke=\"#999\"/>";
  // On a log scale lo and hi already hold logarithms, so the label undoes them: 3 is shown as
  // 1000.
  auto label = [&](double v) { return logY ? Fixed(std::pow(10, v), 0) : Fixed(v, 0); };
  svg << "<text x=\"4\" y=\"" << top + 4 << "\" font-size=\"11\">" << label(hi) << "</text><text x=\"4\" y=\""
      << h - bottom << "\" font-size=\"11\">" << label(lo) << "</text>";
  svg << "<text x=\"" << left << "\" y=\"" << h - 8 << "\" font-size=\"11\">round 1</text><text x=\""
      << w - right - 60 << "\" y=\"" << h - 8 << "\" font-size=\"11\">round " << n << "</text>";
  // Same order as `series`: grey for the built-in tuning, orange for the fit. ReportHtml's colour
  // key repeats these two values, so change them together.
  const char* colours[] = {"#888", "#d2691e"};
  const std::vector<double>* series[] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    svg << "<polyline class=\"series\" fill=\"none\" stroke-width=\"2\" stroke=\"" << colours[k] << "\" points=\"";
    // Points are placed by index in the series, not by the round number the sim reported.
    for (size_t i = 0; i < series[k]->size(); ++i) svg << Fixed(px(i), 1) << ',' << Fixed(py((*series[k])[i]), 1) << ' ';
    svg << "\"/>";
  }
  svg << "</svg>";
  return svg.str();
}

std::vector<double> Distances(const PlayedCurve& c) {
  std::vector<double> out;
  for (const PlayedRound& r : c.rounds) out.push_back(r.distance);
  return out;
}

std::vector<double> Levels(const PlayedCurve& c) {
  std::vector<double> out;
  for (const PlayedRound& r : c.rounds) out.push_back(r.levelsBought);
  return out;
}

// The target's terms side by side for the built-in tuning and the fit, as text rows.
std::vector<std::array<std::string, 5>> TermRows(const SolverResult& r) {
  // The columns are name, wanted, built-in, fit and verdict. ReportHtml also uses the verdict as a
  // CSS class, so "met" and "missed" must match its style sheet.
  std::vector<std::array<std::string, 5>> rows;
  for (size_t i = 0; i < r.best.score.terms.size(); ++i) {
    const TermResult& fit = r.best.score.terms[i];
    // Terms are paired by name, not by index, because scoring adds some terms only when a run
    // fails or abandons rounds, and the two lists can then differ. The dash stays when the
    // built-in tuning has no such term.
    std::string builtIn = "-";
    for (const TermResult& t : r.builtIn.score.terms)
      if (t.name == fit.name) builtIn = t.got + (t.met ? "" : " (missed)");
    rows.push_back({fit.name, fit.wanted, builtIn, fit.got, fit.met ? "met" : "missed"});
  }
  return rows;
}

// strtod stops at the first character it can't use, so `end` must have reached the terminator:
// "200x" fails, and so does an empty string. The finite check turns away "inf", "nan" and
// overflow. `out` is written even on failure.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return *text != '\0' && *end == '\0' && std::isfinite(out);
}

}  // namespace

// Looks for the exact word anywhere after the program name, so its place among the options doesn't
// matter.
bool WantsFit(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--fit") return true;
  return false;
}

// Needs one entry in r.best.values for each entry of target.vary, as they are read by the same
// index.
std::string ReportHtml(const Target& target, const SolverResult& r) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>rampjet balance fit</title><style>"
          "body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:12px 0}"
          "td,th{border:1px solid #ccc;padding:4px 8px;text-align:left}.missed{color:#b00}.met{color:#080}"
          ".key span{display:inline-block;width:24px;height:4px;margin:0 6px 3px 12px}</style></head><body>\n";
  html << "<h1>Balance fit</h1><p>" << (r.best.score.met ? "Target met" : "Target not met: the closest tuning found")
       << " after " << r.evaluations << " evaluations in " << Fixed(r.seconds, 0) << " s"
       << (r.stoppedByTime ? " (stopped by the time budget)" : "") << "; score " << r.best.score.total
       << " (built-in tuning: " << r.builtIn.score.total << "). " << target.rounds << " rounds, seed " << target.seed
       << ", policy " << HtmlText(target.policy) << ".</p>\n";
  html << "<h2>Target</h2><table><tr><th>term</th><th>wanted</th><th>built-in</th><th>fit</th><th></th></tr>";
  for (const auto& row : TermRows(r))
    html << "<tr><td>" << HtmlText(row[0]) << "</td><td>" << HtmlText(row[1]) << "</td><td>" << HtmlText(row[2])
         << "</td><td>" << HtmlText(row[3]) << "</td><td class=\"" << row[4] << "\">" << row[4] << "</td></tr>";
  html << "</table>\n<h2>Variables</h2><table><tr><th>name</th><th>range</th><th>built-in</th><th>fit</th></tr>";
  for (size_t i = 0; i < target.vary.size(); ++i) {
    const Variable& v = target.vary[i];
    // AnswerNumber makes the page show a value with the same text that the answer file carries.
    html << "<tr><td>" << v.name << "</td><td>" << AnswerNumber(v.lo, v.integer) << " - "
         << AnswerNumber(v.hi, v.integer) << "</td><td>" << AnswerNumber(v.builtIn, v.integer) << "</td><td>"
         << AnswerNumber(r.best.values[i], v.integer) << "</td></tr>";
  }
  html << "</table>\n<h2>Curves</h2><p class=\"key\"><span style=\"background:#888\"></span>built-in"
          "<span style=\"background:#d2691e\"></span>fit</p>\n";
  for (size_t c = 0; c < target.curves.size(); ++c) {
    const std::string label = target.curves[c].videos ? "with videos" : "without videos";
    // Stands in when a result holds fewer curves than the target, so Chart still draws the axes,
    // with that line left out.
    const PlayedCurve empty;
    const PlayedCurve& a = c < r.builtIn.curves.size() ? r.builtIn.curves[c] : empty;
    const PlayedCurve& b = c < r.best.curves.size() ? r.best.curves[c] : empty;
    html << Chart("distance (m, log scale), " + label, Distances(a), Distances(b), true) << "\n";
    html << Chart("levels bought per round, " + label, Levels(a), Levels(b), false) << "\n";
  }
  html << "</body></html>\n";
  return html.str();
}

// Options may come in any order, and a repeated one overrides the earlier value. Reaching --help
// ends the run at once with status 0.
int RunFit(int argc, char** argv) {
  std::string targetPath, outPath, reportPath, simPath;
  SolverOptions options;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Tested before the value is fetched, so an unknown option in last place is reported as
    // unknown and not as lacking a value.
    const bool known = arg == "--fit" || arg == "--out" || arg == "--report" || arg == "--evaluations" ||
                       arg == "--budget" || arg == "--workers" || arg == "--sim";
    if (!known) return Usage("unknown option " + std::string(arg) + " (with --fit)");
    if (i + 1 >= argc) return Usage("missing value for " + std::string(arg));
    const char* v = argv[++i];
    // Text options are handled first; the rest share one check that also fills n. It accepts 0 to
    // 1e7, whole numbers only except for --budget, and the upper limit keeps the casts to int in
    // range.
    double n = 0;
    if (arg == "--fit") {
      targetPath = v;
    } else if (arg == "--out") {
      outPath = v;
    } else if (arg == "--report") {
      reportPath = v;
    } else if (arg == "--sim") {
      simPath = v;
    } else if (!ParseNumber(v, n) || n < 0 || (arg != "--budget" && n != std::floor(n)) || n > 1e7) {
      return Usage("bad value for " + std::string(arg) + ": " + v);
    } else if (arg == "--evaluations") {
      // The shared check lets 0 through, so this option needs its own lower limit.
      if (n < 1) return Usage("--evaluations must be at least 1");
      options.evaluations = static_cast<int>(n);
    } else if (arg == "--budget") {
      options.budgetSeconds = n;
    } else {
      if (n > 256) return Usage("--workers must be at most 256");
      options.workers = static_cast<int>(n);
    }
  }
  if (targetPath.empty() || outPath.empty()) return Usage("--fit needs a target file and --out");
  namespace fs = std::filesystem;
  std::ifstream in(targetPath);
  if (!in) return Usage("cannot read " + targetPath);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<Target> target = ParseTarget(text.str(), error);
  if (!target) return Usage(targetPath + ": " + error);
  // For example, out/a.json gives out/a.html.
  if (reportPath.empty()) reportPath = fs::path(outPath).replace_extension(".html").string();
  // Finding an unwritable path only after the search would waste all of it. Append mode creates a
  // missing file but leaves an existing one's contents alone.
  for (const std::string& path : {outPath, reportPath}) {
    if (std::ofstream probe(path, std::ios::app); !probe) return Usage("cannot write " + path);
  }

  std::error_code ec;
  // By default the running program plays the candidates itself, found through Linux's /proc. With
  // an error code passed, a failed lookup gives an empty path instead of throwing.
  options.simPath = simPath.empty() ? fs::read_symlink("/proc/self/exe", ec).string() : simPath;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rampjet-fit-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after this
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) return Usage("cannot make a scratch folder in " + pattern);
  const std::string workDir = pattern;
  options.workDir = workDir;
  // Progress goes to stderr, which keeps stdout for the summary.
  if (!quiet) options.progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

  const SolverResult result = Solve(*target, options);
  // Must wait until Solve is done with the folder. The error code is ignored, so a failed clean-up
  // can't cost the result.
  fs::remove_all(workDir, ec);

  // Both streams are temporaries that close at the end of their statement, so the files are
  // written out before the summary names them.
  std::ofstream(outPath) << AnswerFile(*target, result.best.values);
  std::ofstream(reportPath) << ReportHtml(*target, result);
  std::printf("%s after %d evaluations in %.0f s%s; score %.4g (built-in %.4g)\n",
              result.best.score.met ? "target met" : "target NOT met; the closest tuning found is written",
              result.evaluations, result.seconds, result.stoppedByTime ? " (time budget)" : "",
              result.best.score.total, result.builtIn.score.total);
  for (const auto& row : TermRows(result))
    std::printf("  %-52s wanted %-24s built-in %-22s fit %-22s %s\n", row[0].c_str(), row[1].c_str(),
                row[2].c_str(), row[3].c_str(), row[4].c_str());
  std::printf("answer: %s\nreport: %s\n", outPath.c_str(), reportPath.c_str());
  return result.best.score.met ? 0 : 1;
}

}  // namespace fit
