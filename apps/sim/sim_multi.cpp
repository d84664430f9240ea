/*
 * Turns one command line into many child processes and merges what they leave behind. Both entry
 * points strip the parent's own options, build one ChildRun per run with its own data folder and
 * output files, and hand the list to RunChildren, which waits for all of them. Results come back
 * through files: the sweep reads the last stdout line of each child, the comparison reads the run
 * file it told each child to write. Lists filled side by side share one index, so their order must
 * hold from starting the children to reading them.
 */
#include "sim_multi.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "sim_children.h"
#include "sim_report.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file cannot be opened. The JSON readers reject empty text, so
// such a child ends up as a run without a report.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The arguments given, less those the parent decides for each run.
std::vector<std::string> ForwardedArgs(const SimOptions& o) {
  // Left in, --sweep would have a child start a sweep of its own, and the output options would
  // have the children write over the parent's files.
  static const std::set<std::string_view> kValued = {"--tuning", "--report", "--csv",   "--run-file",
                                                     "--data-dir", "--jobs", "--sweep"};
  static const std::set<std::string_view> kFlags = {"--json", "--trace"};
  std::vector<std::string> out;
  for (size_t i = 0; i < o.args.size(); ++i) {
    // Skips the option here and its value through the loop's own increment: "--seed 7 --jobs 4
    // --json" becomes "--seed 7". The parser has already made sure that the value is there.
    if (kValued.count(o.args[i])) {
      ++i;
      continue;
    }
    if (kFlags.count(o.args[i])) continue;
    out.push_back(o.args[i]);
  }
  return out;
}

// Trailing newlines go first, or a text that ends in one would yield an empty last line: "a\nb\n"
// gives "b".
std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int RunSweep(const SimOptions& o) {
  const auto started = std::chrono::steady_clock::now();
  const SweepAxis ramp = (*o.sweep)[0], jet = (*o.sweep)[1];
  const fs::path base = fs::path(o.dataDir) / "sweep";
  std::error_code ec;
  // A data folder carries its preference store from run to run, so what an earlier sweep left is
  // removed before the cells start.
  fs::remove_all(base, ec);
  fs::create_directories(base, ec);
  if (ec) {
    std::fprintf(stderr, "rampjet-sim: cannot make %s: %s\n", base.c_str(), ec.message().c_str());
    return 1;
  }
  // The fixed options go after the forwarded ones because the parser lets a later value replace an
  // earlier one: with --rounds 5 on the command line, the child reads 5 first, then 1, and plays
  // one round.
  std::vector<std::string> common = ForwardedArgs(o);
  // Each cell is one fresh round at its levels, whatever else was asked.
  for (const char* a : {"--rounds", "1", "--no-upgrades", "--no-videos", "--json"}) common.emplace_back(a);
  // ForwardedArgs took --tuning out, so the one file a sweep may have is put back here.
  if (!o.tunings.empty()) common.insert(common.end(), {"--tuning", o.tunings.front()});

  std::vector<ChildRun> cells;
  for (int i = 0; i < ramp.count(); ++i)
    for (int k = 0; k < jet.count(); ++k) {
      // Folders are named by level, not by grid index: the axis 0:10:5 gives r0, r5 and r10.
      const fs::path dir = base / ("r" + std::to_string(ramp.at(i)) + "-j" + std::to_string(jet.at(k)));
      fs::create_directories(dir, ec);
      ChildRun cell;
      cell.args = common;
      cell.args.insert(cell.args.end(), {"--data-dir", dir.string(), "--levels",
                                         std::to_string(ramp.at(i)) + "," + std::to_string(jet.at(k)) + ",0"});
      cell.stdoutFile = (dir / "round.json").string();
      cell.stderrFile = (dir / "stderr.txt").string();
      cells.push_back(std::move(cell));
    }
  RunChildren(cells, o.jobs);

  std::vector<std::optional<RoundReport>> results;
  // A missing or unreadable report stays in the list as nullopt, which keeps results and cells
  // aligned.
  for (const ChildRun& cell : cells) results.push_back(RoundFromJson(LastLine(ReadFile(cell.stdoutFile))));
  // Row by row, as the loops above filled the list: with 4 jetpack levels, cell (2, 1) is at 2 * 4
  // + 1 = 9.
  auto at = [&](int i, int k) -> const std::optional<RoundReport>& { return results[i * jet.count() + k]; };

  std::FILE* csv = o.csvFile.empty() ? nullptr : std::fopen(o.csvFile.c_str(), "w");
  if (!o.csvFile.empty() && csv == nullptr) {
    std::fprintf(stderr, "rampjet-sim: cannot write %s\n", o.csvFile.c_str());
    return 2;
  }
  if (csv) std::fputs("ramp_level,jetpack_level,distance_m,air_time_s,max_height_m,ended,game_time_s\n", csv);
  // Cells that reported without ending are neither ended nor failed; the summary gets them by
  // subtraction. A violation is a pair of neighbours, so one cell can count twice: after 200 m, a
  // neighbour at 197 m counts (the limit is 198) and one at 199 m does not.
  int ended = 0, failed = 0, violations = 0;
  for (int i = 0; i < ramp.count(); ++i)
    for (int k = 0; k < jet.count(); ++k) {
      const auto& r = at(i, k);
      if (r && r->completed) ++ended;
      if (!r) {
        ++failed;
        std::fprintf(stderr, "rampjet-sim: cell ramp %d jetpack %d gave no report (exit %d; see %s)\n", ramp.at(i),
                     jet.at(k), cells[i * jet.count() + k].exitCode, cells[i * jet.count() + k].stderrFile.c_str());
      }
      // A level one step up on either axis should not fly more than 1 % shorter.
      for (const auto* next : {i + 1 < ramp.count() ? &at(i + 1, k) : nullptr,
                               k + 1 < jet.count() ? &at(i, k + 1) : nullptr})
        if (next && *next && r && r->completed && (*next)->completed &&
            (*next)->distance_m < 0.99 * r->distance_m)
          ++violations;
      if (csv) {
        // Both branches write seven columns, so a cell without a report still lines up with the
        // header.
        if (r)
          std::fprintf(csv, "%d,%d,%s,%s,%s,%s,%s\n", ramp.at(i), jet.at(k), JsonNumber(r->distance_m, 2).c_str(),
                       JsonNumber(r->air_time_s, 3).c_str(), JsonNumber(r->max_height_m, 2).c_str(),
                       r->completed ? "true" : "false", JsonNumber(r->game_time_s, 3).c_str());
        else
          std::fprintf(csv, "%d,%d,,,,false,\n", ramp.at(i), jet.at(k));
      }
    }
  if (csv) std::fclose(csv);

  // The grid: one row per ramp level, one column per jetpack level, distance in metres;
  // "*" after a cell that did not end by itself, "?" for one that gave no report.
  std::printf("distance (m) by ramp level (rows) and jetpack level (columns); * did not end by itself\n%8s",
              "ramp\\jet");
  for (int k = 0; k < jet.count(); ++k) std::printf(" %9d", jet.at(k));
  std::printf("\n");
  for (int i = 0; i < ramp.count(); ++i) {
    std::printf("%8d", ramp.at(i));
    for (int k = 0; k < jet.count(); ++k) {
      const auto& r = at(i, k);
      // Each form fills ten characters, like the column heads: a space, eight for the value and
      // one for the mark.
      if (!r) std::printf(" %9s", "?");
      else if (!std::isfinite(r->distance_m)) std::printf(" %8s%s", "null", r->completed ? " " : "*");
      else std::printf(" %8.1f%s", r->distance_m, r->completed ? " " : "*");
    }
    std::printf("\n");
  }
  const int total = ramp.count() * jet.count();
  std::fprintf(stderr,
               "rampjet-sim: sweep of %d cells: %d ended by themselves, %d did not, %d gave no report; %d steps "
               "lose more than 1 %% of distance; %.1f s\n",
               total, ended, total - ended - failed, failed, violations, Seconds(started));
  // Cells that were abandoned and cells without a report both make the sweep return 1.
  return ended == total ? 0 : 1;
}

int RunComparison(const SimOptions& o) {
  std::vector<std::string> common = ForwardedArgs(o);
  std::vector<ChildRun> runs;
  std::vector<std::string> labels, runFiles;
  for (size_t n = 0; n < o.tunings.size(); ++n) {
    const std::string stem = fs::path(o.tunings[n]).stem().string();
    // The number keeps two files with the same stem apart: a/x.json and b/x.json get compare-1-x
    // and compare-2-x.
    const fs::path dir = fs::path(o.dataDir) / ("compare-" + std::to_string(n + 1) + "-" + stem);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "rampjet-sim: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    ChildRun run;
    run.args = common;
    run.args.insert(run.args.end(), {"--tuning", o.tunings[n], "--data-dir", dir.string(), "--run-file",
                                     (dir / "run.json").string()});
    run.stdoutFile = (dir / "stdout.txt").string();
    run.stderrFile = (dir / "stderr.txt").string();
    runs.push_back(std::move(run));
    labels.push_back(std::to_string(n + 1) + ": " + o.tunings[n]);
    runFiles.push_back((dir / "run.json").string());
  }
  RunChildren(runs, o.jobs);

  // Holds just the runs that left a record, so its indices can differ from those of runs, labels
  // and runFiles.
  std::vector<SimRun> results;
  int exitCode = 0;
  for (size_t n = 0; n < runs.size(); ++n) {
    auto run = RunFromJson(ReadFile(runFiles[n]));
    if (!run) {
      std::fprintf(stderr, "rampjet-sim: run %s gave no record (exit %d; see %s)\n", labels[n].c_str(),
                   runs[n].exitCode, runs[n].stderrFile.c_str());
      exitCode = 1;
      continue;
    }
    // Replaces the child's own label, so that output and charts tell the runs apart by number and
    // file.
    run->label = labels[n];
    // A child may fail and still leave a full record. Its rounds are kept in the results, while
    // the exit code reports the failure.
    if (runs[n].exitCode != 0) {
      std::fprintf(stderr, "rampjet-sim: run %s: %s", labels[n].c_str(), LastLine(ReadFile(runs[n].stderrFile)).c_str());
      std::fputc('\n', stderr);
      exitCode = 1;
    }
    std::fprintf(stderr, "rampjet-sim: %s: %s\n", run->label.c_str(), RunSummary(run->rounds).c_str());
    if (o.json) std::fputs(RunJson(*run).c_str(), stdout);
    else
      for (const RoundReport& r : run->rounds) std::printf("[%s] %s\n", run->label.c_str(), RoundText(r).c_str());
    results.push_back(std::move(*run));
  }
  if (!o.csvFile.empty()) {
    std::ofstream csv(o.csvFile);
    csv << "run," << CsvHeader() << "\n";
    for (const SimRun& run : results)
      for (const RoundReport& r : run.rounds) csv << CsvText(run.label) << "," << CsvRow(r) << "\n";
  }
  if (!o.reportFile.empty()) std::ofstream(o.reportFile) << HtmlReport(results, "rampjet-sim: comparison of tunings");
  // One JSON object per run, one after another, not an array.
  if (!o.runFile.empty()) {
    std::ofstream out(o.runFile);
    for (const SimRun& run : results) out << RunJson(run);
  }
  return exitCode;
}
