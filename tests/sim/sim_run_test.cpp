// rampjet-sim run as a player would run it, each run a process of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rampjet_test.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// check on its contents.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty lines are dropped, so line counts in the tests do not depend on a trailing newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Makes one shell word of any argument. Inside single quotes the shell treats only the quote
// itself as special, so it is closed, escaped and reopened: a'b becomes 'a'\''b'.
std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The exit code stays -1 when the command could not be started or did not exit normally, which no
// expected code in these tests matches.
struct Result {
  int exitCode = -1;
  std::string out, err;
};

class SimRunTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }

  // Runs the simulator through the shell and waits for it to end. popen hands back one stream, so
  // standard output comes through the pipe and standard error goes by way of a file.
  Result Sim(const std::vector<std::string>& args) {
    std::string command = Quote(RAMPJET_SIM_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    // Each call overwrites this file, which is why its text is copied into the result before
    // returning.
    const fs::path err = dir_ / "stderr.txt";
    command += " 2>" + Quote(err.string());
    Result r;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    // Reads to the end of the output before pclose, so that the child cannot stay blocked on a
    // full pipe while this side waits for it.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(err);
    return r;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The extra text is pasted straight after the "s_id" value of the every-time answer, so it has
  // to be empty or begin with a comma.
  void WriteTuning(const std::string& name, const std::string& everyTime) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a simulator process reads it.
    std::ofstream(dir_ / name) << "{\"default\": {\"krappfirsttime\": {\"res\": {\"s_id\": \"001\"}}, "
                                  "\"krappeverytime\": {\"res\": {\"s_id\": \"002\"" +
                                      everyTime + "}}}}";
  }
  // Parsing throws on a line that is not JSON, so stray text on standard output fails the calling
  // test.
  static std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> rounds;
    for (const std::string& line : Lines(out)) rounds.push_back(nlohmann::json::parse(line));
    return rounds;
  }
  fs::path dir_;
};

// Splits on plain commas and knows no quoting, which is enough for rows of numbers, booleans and
// empty cells.
std::vector<std::string> SplitCsv(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream s(row);
  for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
  // getline yields nothing after a final comma, so the last empty cell is added by hand: "1,2,"
  // gives three cells, not two.
  if (!row.empty() && row.back() == ',') cells.emplace_back();
  return cells;
}

TEST_F(SimRunTest, CsvAndReportMatchTheJsonAndASecondRunCarriesOnTheCurve) {
  // The data folder named here is used again by the second run below, which therefore starts from
  // the store this run leaves behind.
  const Result first =
      Sim({"--rounds", "3", "--data-dir", Path("data"), "--json", "--csv", Path("a.csv"), "--report", Path("a.html")});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto rounds = JsonLines(first.out);
  ASSERT_EQ(rounds.size(), 3u);

  const auto csv = Lines(ReadFile(Path("a.csv")));
  // A header and one row for each of the three rounds.
  ASSERT_EQ(csv.size(), 4u);
  const auto header = SplitCsv(csv[0]);
  std::vector<std::string> keys;
  for (const auto& [key, value] : rounds[0].items()) keys.push_back(key);
  // The columns may stand in another order than the JSON keys, so both lists are sorted first. A
  // missing, extra or doubled column still makes them differ.
  std::sort(keys.begin(), keys.end());
  auto sortedHeader = header;
  std::sort(sortedHeader.begin(), sortedHeader.end());
  EXPECT_EQ(sortedHeader, keys);
  for (size_t i = 0; i < rounds.size(); ++i) {
    const auto cells = SplitCsv(csv[i + 1]);
    ASSERT_EQ(cells.size(), header.size());
    for (size_t c = 0; c < header.size(); ++c) {
      const nlohmann::json& value = rounds[i][header[c]];
      // Numbers are compared by value because the two formats may write them differently. A null
      // has to be an empty cell, and a boolean has to read true or false.
      if (value.is_number()) {
        EXPECT_DOUBLE_EQ(std::stod(cells[c]), value.get<double>()) << header[c];
      } else {
        EXPECT_EQ(cells[c], value.is_null() ? "" : value.dump()) << header[c];
      }
    }
  }

  // The summary line: rounds, first and last distance, videos.
  EXPECT_NE(first.err.find("rampjet-sim: 3 rounds, distance "), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("3 videos"), std::string::npos) << first.err;

  const Result second = Sim({"--rounds", "2", "--data-dir", Path("data"), "--json", "--report", Path("b.html")});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Each entry gives the report, its number of points and the store round of the first one. The
  // first run used up store rounds 1 to 3, so the second report starts at 4.
  for (const auto& [file, count, firstRound] : {std::tuple{"a.html", 3, 1}, std::tuple{"b.html", 2, 4}}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(ReadFile(Path(file)).c_str(), pugi::parse_default | pugi::parse_doctype)) << file;
    const auto charts = doc.select_nodes("//svg[@class='chart']");
    EXPECT_EQ(charts.size(), 6u);
    for (const auto& chart : charts) {
      const auto points = chart.node().select_nodes(".//circle[@class='point']");
      ASSERT_EQ(points.size(), static_cast<size_t>(count)) << file;
      EXPECT_EQ(points[0].node().attribute("data-round").as_int(), firstRound) << file;
    }
    const auto distance = doc.select_nodes("//svg[@data-series='distance_m']//circle");
    // One branch yields a temporary, so the conditional makes a new vector either way, and binding
    // it to the reference keeps it alive for the loop below.
    const auto& source = file == std::string("a.html") ? rounds : JsonLines(second.out);
    for (int i = 0; i < count; ++i)
      EXPECT_DOUBLE_EQ(distance[i].node().attribute("data-value").as_double(), source[i]["distance_m"].get<double>());
  }
}

TEST_F(SimRunTest, TuningThatDoublesTheMoneyMultiplierDoublesTheFirstPayout) {
  // Here 20 is expected to double the pay, and 30 triples it in the comparison test further down,
  // so both tests rely on a built-in multiplier of 10.
  WriteTuning("double.json", ", \"F_DISTANCE_TO_MONEY_MULTIPLIER\": 20");
  // Each run has a data folder of its own, so both play store round 1 from the same start and the
  // tuning file is what sets them apart.
  const Result plain = Sim({"--rounds", "1", "--data-dir", Path("plain"), "--json", "--no-upgrades"});
  const Result doubled = Sim({"--rounds", "1", "--data-dir", Path("doubled"), "--json", "--no-upgrades", "--tuning",
                              Path("double.json"), "--run-file", Path("run.json")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(doubled.exitCode, 0) << doubled.err;
  const auto a = JsonLines(plain.out).at(0), b = JsonLines(doubled.out).at(0);
  // Equal distances show that the tuning left the flight alone, so the difference in pay comes
  // from the multiplier.
  EXPECT_EQ(a["distance_m"], b["distance_m"]);
  // Without a sizeable payout the doubling check would prove little, as two payouts near zero also
  // pass its tolerance of 1.0.
  EXPECT_GT(a["earned"].get<double>(), 1000);
  EXPECT_NEAR(b["earned"].get<double>(), 2 * a["earned"].get<double>(), 1.0);
  // Applied as a fetched answer: no fetch error, and the value is in effect.
  EXPECT_EQ(doubled.err.find("error trying to fetch"), std::string::npos) << doubled.err;
  const auto run = nlohmann::json::parse(ReadFile(Path("run.json")));
  EXPECT_EQ(run["tuning"]["F_DISTANCE_TO_MONEY_MULTIPLIER"], "20");
}

TEST_F(SimRunTest, RunawayFlightsStillReportValidJsonAndSayWhyTheyFailed) {
  // The highest levels a store may hold.
  for (const char* levels : {"500,0,0", "0,500,0"}) {
    // levels[0] is a single character, so the two cases use the folders "d5" and "d0" and do not
    // share a store.
    const Result r = Sim({"--rounds", "1", "--data-dir", Path(std::string("d") + levels[0]), "--json", "--no-upgrades",
                          "--levels", levels, "--max-round-seconds", "5", "--csv", Path("x.csv")});
    SCOPED_TRACE(levels);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const nlohmann::json j = nlohmann::json::parse(lines[0]);  // strict: no inf, no nan
    for (const auto& [key, value] : j.items()) {
      EXPECT_TRUE(value.is_number() || value.is_boolean() || value.is_null()) << key;
    }
    // Such a flight may also end normally, so the exit code and the messages are checked just for
    // a round that was given up.
    if (j["completed"] == false) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find("round 1 (store round"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("abandoned"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("the vehicle was at z "), std::string::npos) << r.err;
    }
  }
}

TEST_F(SimRunTest, SeedChangesTheRunAndTheSameSeedRepeatsIt) {
  std::set<std::string> distinct;
  std::string seedOne;
  // Seed 1 is played at both ends of the list, first to record its text and last to compare with
  // it.
  for (int seed : {1, 2, 3, 4, 5, 1}) {
    const Result r =
        Sim({"--rounds", "2", "--data-dir", Path("s" + std::to_string(distinct.size()) + "-" + std::to_string(seed)),
             "--json", "--seed", std::to_string(seed)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string runText;
    for (nlohmann::json j : JsonLines(r.out)) {
      // Wall-clock time differs between identical runs, so it is left out of the comparison.
      j.erase("wall_ms");
      runText += j.dump();
    }
    if (seed == 1 && seedOne.empty()) {
      seedOne = runText;
    } else if (seed == 1) {
      EXPECT_EQ(runText, seedOne);
    }
    distinct.insert(runText);
  }
  // Five seeds are tried but three different results are enough, which leaves room for seeds that
  // happen to give the same flight.
  EXPECT_GE(distinct.size(), 3u);
}

TEST_F(SimRunTest, SweepPlaysEachCellFreshAndReportsCellsThatDoNotEnd) {
  // Each range is first:last:step, ramp before jetpack. Ramp levels 0 and 25 with jetpack levels 0
  // and 10 make four cells, hence five rows with the header.
  const Result r = Sim({"--sweep", "0:25:25,0:10:10", "--data-dir", Path("sweep"), "--csv", Path("sweep.csv"),
                        "--policy", "tap-only", "--jobs", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = Lines(ReadFile(Path("sweep.csv")));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "ramp_level,jetpack_level,distance_m,air_time_s,max_height_m,ended,game_time_s");
  std::set<std::string> cells;
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto c = SplitCsv(rows[i]);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[5], "true");
    EXPECT_GT(std::stod(c[2]), 20);
    // Collected in a set, so the check does not depend on the order in which two parallel jobs
    // deliver their rows.
    cells.insert(c[0] + "/" + c[1]);
  }
  EXPECT_EQ(cells, (std::set<std::string>{"0/0", "0/10", "25/0", "25/10"}));
  // Each cell had its own data folder, started fresh at its levels.
  EXPECT_TRUE(fs::is_directory(dir_ / "sweep" / "sweep" / "r25-j10"));
  EXPECT_NE(r.err.find("4 ended by themselves"), std::string::npos) << r.err;

  // Rounds cut short by the guard are reported as not ended, and the sweep returns.
  const Result cut = Sim({"--sweep", "0:0:1,0:10:10", "--data-dir", Path("cut"), "--max-round-seconds", "0.5"});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(std::count(cut.out.begin(), cut.out.end(), '*'), 2 + 1) << cut.out;  // two cells, and the legend
  EXPECT_NE(cut.err.find("0 ended by themselves, 2 did not"), std::string::npos) << cut.err;
}

TEST_F(SimRunTest, TwoTuningsPlayInTheirOwnFoldersAndShareOneReport) {
  WriteTuning("a.json", "");
  WriteTuning("b.json", ", \"F_DISTANCE_TO_MONEY_MULTIPLIER\": 30");
  const Result r = Sim({"--rounds", "2", "--data-dir", Path("cmp"), "--tuning", Path("a.json"), "--tuning",
                        Path("b.json"), "--report", Path("cmp.html"), "--csv", Path("cmp.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The folder name is made of the tuning's position, counted from 1, and its file name without
  // the extension.
  EXPECT_TRUE(fs::exists(dir_ / "cmp" / "compare-1-a" / "run.json"));
  EXPECT_TRUE(fs::exists(dir_ / "cmp" / "compare-2-b" / "run.json"));
  const auto csv = Lines(ReadFile(Path("cmp.csv")));
  // A header and two rounds for each of the two tunings, all in one file.
  ASSERT_EQ(csv.size(), 5u);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ReadFile(Path("cmp.html")).c_str(), pugi::parse_default | pugi::parse_doctype));
  for (const auto& chart : doc.select_nodes("//svg[@class='chart']")) {
    const auto runs = chart.node().select_nodes("g[@class='run']");
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) EXPECT_EQ(run.node().select_nodes("circle").size(), 2u);
  }
  // Same seed, same flight; three times the money per metre.
  const auto earned = doc.select_nodes("//svg[@data-series='earned']/g");
  const double a = earned[0].node().select_nodes("circle")[0].node().attribute("data-value").as_double();
  const double b = earned[1].node().select_nodes("circle")[0].node().attribute("data-value").as_double();
  EXPECT_NEAR(b, 3 * a, 1.5);
}

// The README's example sim commands, run as written (with this build's binary
// and a fresh data folder): the keys shown exist and the distance shown is the
// one printed.
TEST_F(SimRunTest, ReadmeExamplesAreWhatTheSimPrints) {
  const std::string readme = ReadFile(fs::path(RAMPJET_SOURCE_DIR) / "README.md");
  // The first group takes the arguments after the program name, the second the JSON object on the
  // line that follows. Neither group crosses a line break, so an example has to keep this two-line
  // form to be found.
  const std::regex example(R"(\$ build-release/apps/sim/rampjet-sim ([^\n]*)\n\s*(\{[^\n]*\}))");
  // The value ends at a comma or a closing brace. The raw string needs its x delimiter because the
  // pattern itself contains a bracket followed by a quote, which would end a plain one.
  const std::regex key(R"x("([a-z_]+)": ([^,}]+))x");
  int examples = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), example); it != std::sregex_iterator(); ++it) {
    ++examples;
    std::vector<std::string> args;
    std::stringstream words((*it)[1].str());
    // Arguments are split at white space without shell quoting. Examples that name /tmp/rj share
    // one folder here, so a later one carries on from the store of an earlier one.
    for (std::string w; words >> w;) args.push_back(w == "/tmp/rj" ? Path("rj") : w);
    const Result r = Sim(args);
    SCOPED_TRACE((*it)[1].str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = Lines(r.out);
    ASSERT_FALSE(shown.empty());
    // Just the first printed line is compared with the line in the README.
    const nlohmann::json printed = nlohmann::json::parse(shown.front());
    const std::string line = (*it)[2].str();
    for (auto k = std::sregex_iterator(line.begin(), line.end(), key); k != std::sregex_iterator(); ++k) {
      const std::string name = (*k)[1].str(), value = (*k)[2].str();
      ASSERT_TRUE(printed.contains(name)) << name;
      // For other keys it is enough that they exist; their values may differ from the README.
      if (name == "distance_m" || name == "round" || name == "store_round" || name == "offline_earned" ||
          name == "completed") {
        // Compares the printed text, so a change in how a number is written counts as a difference
        // too.
        EXPECT_EQ(printed[name].dump(), value) << name;
      }
    }
  }
  // Guards against a pattern that matches nothing, with which the loop would pass without running
  // a single command.
  EXPECT_GE(examples, 2);
}

}  // namespace

// The default game's progression, played by the hold bot from a fresh data folder: a first
// round of 100 to 200 m; with the payout videos round 10 at most 8 times round 1, round 30 at
// most 30 times and still further than round 20; without them round 10 at least twice round 1;
// from round 4 on at most 6 levels a round, and at least two rounds in three buying one.
// Seated at rest on the slope, a high ramp level's first step reaches the top speed pressed into
// the ramp; through a shallow ramp that sent 19 of the levels 196 to 266 under the ground for good.
// One process a round, as the sweep plays them: a round's physics depends on what ran before it.
TEST_F(SimRunTest, SweepOfHighRampLevelsEndsEveryRound) {
  // Levels 180 to 300 in steps of 2 are 61 cells, the count looked for below.
  const Result r = Sim({"--sweep", "180:300:2,0:0:1", "--jobs", "2", "--data-dir", Path("sweep")});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("61 ended by themselves"), std::string::npos) << r.out << r.err;
}

TEST_F(SimRunTest, DefaultProgressionGrowsSlowlyAndKeepsBuyingWithAndWithoutVideos) {
  struct Curve {
    std::vector<double> distance;
    std::vector<int> levels;
    std::string table;
  };
  // Plays 30 rounds in a folder of its own for each setting. It returns a value, so it has to use
  // EXPECT; a fatal ASSERT works only in functions that return nothing.
  const auto play = [&](bool videos) {
    std::vector<std::string> args{"--rounds", "30", "--json", "--data-dir", Path(videos ? "videos" : "plain")};
    if (!videos) args.push_back("--no-videos");
    const Result r = Sim(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Curve c;
    std::ostringstream table;
    table << (videos ? "with videos" : "without videos") << " (round: distance m / levels bought)\n";
    for (const nlohmann::json& j : JsonLines(r.out)) {
      c.distance.push_back(j["distance_m"].get<double>());
      c.levels.push_back(j["levels_bought"].get<int>());
      table << ' ' << j["round"].get<int>() << ": " << std::lround(c.distance.back()) << '/' << c.levels.back();
    }
    c.table = table.str() + "\n";
    return c;
  };
  const Curve withVideos = play(true), plain = play(false);
  // The sizes are settled before the fixed indexes below are read; index 9 is round 10 and index
  // 29 is round 30.
  ASSERT_EQ(withVideos.distance.size(), 30u) << withVideos.table;
  ASSERT_EQ(plain.distance.size(), 30u) << plain.table;
  const std::string curves = withVideos.table + plain.table;

  const double first = withVideos.distance[0];
  EXPECT_GE(first, 100.0) << curves;
  EXPECT_LE(first, 200.0) << curves;
  EXPECT_LE(withVideos.distance[9], 8 * first) << curves;
  EXPECT_LE(withVideos.distance[29], 30 * first) << curves;
  EXPECT_GT(withVideos.distance[29], withVideos.distance[19]) << curves;
  EXPECT_GE(plain.distance[9], 2 * plain.distance[0]) << curves;
  for (const Curve* c : {&withVideos, &plain}) {
    int buying = 0;
    std::string overSix;
    // Index 3 is round 4, which leaves 27 rounds to judge. Round numbers over the limit are
    // gathered in one string, so a failure lists them together.
    for (size_t i = 3; i < c->levels.size(); ++i) {
      if (c->levels[i] > 6) overSix += " " + std::to_string(i + 1);
      if (c->levels[i] >= 1) ++buying;
    }
    EXPECT_EQ(overSix, "") << "rounds buying more than 6 levels\n" << curves;
    // Two in three without a division: 3 * buying has to reach 54, so at least 18 of the 27 rounds
    // must buy.
    EXPECT_GE(3 * buying, 2 * 27) << curves;
  }
}
