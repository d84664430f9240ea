#pragma once
// What rampjet-sim writes about a run: the per-round JSON line, the CSV, the
// one-line summary, the run record (--run-file) and the HTML report.
//
// Every number is finite in the JSON: a value that is not finite (a speed that
// overflowed, say) is written as null, and a finite value of 1e15 or more in
// exponent form (still a JSON number). The CSV leaves such a cell empty.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim_bot.h"

/// One run: what was played, under which options and tuning.
struct SimRun {
  std::string label;
  std::vector<std::pair<std::string, std::string>> options;  ///< as given on the command line
  std::vector<std::pair<std::string, std::string>> tuning;   ///< every tuning value in effect
  std::vector<RoundReport> rounds;
};

/// A JSON number, or null when `value` is not finite.
std::string JsonNumber(double value, int decimals);
/// `text` as a JSON string literal.
std::string JsonString(const std::string& text);

/// `text` as a quoted CSV cell.
std::string CsvText(const std::string& text);
/// `text` with &, <, > and " escaped for an HTML page.
std::string HtmlText(std::string_view text);

/// The round as one JSON object on one line (no newline).
std::string RoundJson(const RoundReport& r);
/// Reads RoundJson's object back; nullopt when it is not one.
std::optional<RoundReport> RoundFromJson(const std::string& text);
/// The line the sim prints for a round without --json.
std::string RoundText(const RoundReport& r);

/// The CSV header (the JSON report's fields, in order) and one row.
std::string CsvHeader();
std::string CsvRow(const RoundReport& r);

/// One line for a human: rounds played, distance first to last, cash earned,
/// levels, interstitials and videos.
std::string RunSummary(const std::vector<RoundReport>& rounds);
/// Why a round was abandoned, and where the vehicle was.
std::string AbandonReason(const RoundReport& r, double maxRoundSeconds);

/// The run as one JSON object: label, options, tuning, rounds.
std::string RunJson(const SimRun& run);
/// Reads RunJson's object back; nullopt when it is not one.
std::optional<SimRun> RunFromJson(const std::string& text);

/// A self-contained HTML page: one SVG chart per series (distance, cash
/// earned, balance and the three levels), every run drawn on each, rounds
/// numbered by the store's count, purchases marked; then the options and
/// tuning of each run.
std::string HtmlReport(const std::vector<SimRun>& runs, const std::string& title);

/// The series the HTML report charts: field name and heading.
const std::vector<std::pair<std::string, std::string>>& ReportSeries();
