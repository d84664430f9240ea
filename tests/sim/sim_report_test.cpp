/*
 * Checks the text forms made from simulated rounds and runs: a JSON line, a CSV row, a page of
 * charts and a one-line summary. Hand-made rounds go in, and the text is read back with a separate
 * JSON or XML parser or with the report's own readers. Infinite and not-a-number flight values get
 * special care, since JSON has no way to write them.
 */
#include "sim_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

namespace {

// Derives the remaining fields from three inputs so that expected totals can be worked out by
// hand: 30 earned per metre, ramp and jetpack level equal to the store round, one rewarded video.
RoundReport Round(int storeRound, double distance, int bought) {
  RoundReport r;
  r.round = storeRound;
  r.store_round = storeRound;
  r.completed = true;
  r.distance_m = distance;
  r.earned = distance * 30;
  r.balance = 100 + storeRound;
  r.ramp_level = r.jetpack_level = storeRound;
  r.offline_level = 1;
  r.levels_bought = bought;
  r.rewarded = 1;
  return r;
}

TEST(SimReportTest, JsonStaysValidForFlightsThatOverflow) {
  RoundReport r = Round(1, 193.77, 0);
  r.max_speed_kmh = std::numeric_limits<double>::infinity();
  r.max_height_m = std::nan("");
  r.end_z_m = -std::numeric_limits<double>::infinity();
  // Huge but finite, so it has to stay a number while its infinite neighbours become null. It is
  // compared as a ratio below because an absolute tolerance means nothing at this size.
  r.end_y_m = 3.1e300;
  const std::string line = RoundJson(r);
  const nlohmann::json j = nlohmann::json::parse(line);  // throws on inf or nan
  EXPECT_TRUE(j["max_speed_kmh"].is_null());
  EXPECT_TRUE(j["max_height_m"].is_null());
  EXPECT_TRUE(j["end_z_m"].is_null());
  EXPECT_NEAR(j["end_y_m"].get<double>() / 3.1e300, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(j["distance_m"].get<double>(), 193.77);
  // Read back: nulls come back as not-a-number, the rest as written.
  const auto back = RoundFromJson(line);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(std::isnan(back->max_speed_kmh));
  // Compares text, as a not-a-number field is unequal to itself even after a perfect round trip.
  EXPECT_EQ(RoundJson(*back), line);
  // The CSV leaves such a cell empty and keeps one cell per field.
  const std::string row = CsvRow(r);
  const std::string header = CsvHeader();
  EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','));
  EXPECT_EQ(row.find("inf"), std::string::npos);
  EXPECT_EQ(row.find("nan"), std::string::npos);
}

TEST(SimReportTest, HtmlHasOneChartPerSeriesWithAPointPerRoundOfEachRun) {
  SimRun a{"built-in <tuning>", {{"--rounds", "3"}}, {{"F_GRAVITY", "60"}}, {}};
  SimRun b{"B & co", {{"--rounds", "4"}}, {{"F_GRAVITY", "45"}}, {}};
  // Run a holds store rounds 1 to 3 with no purchase in round 2; run b holds 5 to 8 and buys in
  // all four. The runs thus differ in length, first round and purchase marks.
  for (int i = 1; i <= 3; ++i) a.rounds.push_back(Round(i, 100.0 * i, i == 2 ? 0 : 5));
  for (int i = 5; i <= 8; ++i) b.rounds.push_back(Round(i, 90.0 * i, 3));
  b.rounds[1].distance_m = std::numeric_limits<double>::infinity();
  const std::string html = HtmlReport({a, b}, "two runs");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));  // no external resource
  EXPECT_EQ(html.find("https://"), std::string::npos);

  pugi::xml_document doc;
  // The page has to parse as XML too, so a mismatched tag stops the test here.
  const pugi::xml_parse_result parsed = doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype);
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
  const auto charts = doc.select_nodes("//svg[@class='chart']");
  ASSERT_EQ(charts.size(), ReportSeries().size());
  size_t k = 0;
  for (const pugi::xpath_node& chart : charts) {
    const std::string series = chart.node().attribute("data-series").value();
    EXPECT_EQ(series, ReportSeries()[k++].first);
    const auto runs = chart.node().select_nodes("g[@class='run']");
    ASSERT_EQ(runs.size(), 2u) << series;
    const SimRun* sources[] = {&a, &b};
    for (size_t n = 0; n < 2; ++n) {
      const pugi::xml_node run = runs[n].node();
      EXPECT_EQ(std::string(run.attribute("data-run").value()), sources[n]->label);
      const auto points = run.select_nodes("circle[@class='point']");
      ASSERT_EQ(points.size(), sources[n]->rounds.size()) << series;
      // Rounds are numbered by the store's count.
      EXPECT_EQ(points[0].node().attribute("data-round").as_int(), sources[n]->rounds.front().store_round);
      int purchases = 0;
      // Adds a bool, so a round that bought five levels counts as one mark: two for run a, four
      // for run b.
      for (const RoundReport& r : sources[n]->rounds) purchases += r.levels_bought > 0;
      EXPECT_EQ(run.select_nodes("path[@class='purchase']").size(), static_cast<size_t>(purchases)) << series;
    }
    if (series == "distance_m") {
      // Index 1 is store round 6, whose distance was set to infinity; its point stays in the chart
      // with null as its value.
      EXPECT_EQ(std::string(runs[1].node().select_nodes("circle")[1].node().attribute("data-value").value()), "null");
      EXPECT_EQ(runs[0].node().select_nodes("circle")[2].node().attribute("data-value").as_double(), 300.0);
    }
  }
  // Each run's options and tuning are listed.
  EXPECT_EQ(doc.select_nodes("//table[@class='tuning']").size(), 2u);
  EXPECT_NE(html.find("<td>45</td>"), std::string::npos);
}

TEST(SimReportTest, SummaryGivesRoundsDistancesCashLevelsAndAds) {
  // At 30 per metre these earn 5,810.1 and 609,603, together the 615,413 below; 9 and 8 levels
  // make the 17 bought.
  std::vector<RoundReport> rounds = {Round(1, 193.67, 9), Round(2, 20320.1, 8)};
  rounds[1].interstitials = 1;
  rounds[1].offline_earned = 1260;
  EXPECT_EQ(RunSummary(rounds),
            "2 rounds, distance 193.7 m -> 20,320.1 m, earned 615,413 (+1,260 offline), levels 2/2/1 (17 bought), "
            "1 interstitial, 2 videos");
  rounds[1].completed = false;
  rounds[1].distance_m = 2.5e20;
  EXPECT_NE(RunSummary(rounds).find("(1 abandoned)"), std::string::npos);
  EXPECT_NE(RunSummary(rounds).find("-> 2.500000e+20 m"), std::string::npos) << RunSummary(rounds);
  EXPECT_EQ(RunSummary({}), "no round played");
}

TEST(SimReportTest, RunRecordReadsBack) {
  SimRun run{"a \"quoted\" label", {{"--seed", "3"}}, {{"S_NAME", "x,y"}}, {Round(4, 12.5, 1), Round(5, 13, 0)}};
  const auto back = RunFromJson(RunJson(run));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->label, run.label);
  EXPECT_EQ(back->options, run.options);
  EXPECT_EQ(back->tuning, run.tuning);
  ASSERT_EQ(back->rounds.size(), 2u);
  EXPECT_EQ(RoundJson(back->rounds[1]), RoundJson(run.rounds[1]));
  // A record with a number for its label and text that is no JSON both give an empty optional, not
  // an exception.
  EXPECT_FALSE(RunFromJson("{\"label\": 1}").has_value());
  EXPECT_FALSE(RunFromJson("not json").has_value());
}

}  // namespace
