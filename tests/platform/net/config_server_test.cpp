#include "config_server.h"

#include <gtest/gtest.h>

#include "answer_table.h"
#include "platform/net/http_client.h"
#include "platform/net/json_reader.h"
#include "test_pki.h"

namespace {

using configserver::AnswerTable;
using nettest::TestPki;

TEST(AnswerTableTest, AnswersByApplicationWithDefault) {
  std::optional<AnswerTable> table = AnswerTable::Parse(R"({
    "default": {"krappfirsttime": {"res": {"s_id": "001", "b": 1.0, "a": 1e5}},
                "krappeverytime": "not json, sent as it is"},
    "app.one": {"krappeverytime": {"res": {"s_id": "101"}}}
  })");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Find("unknown.app", "krappfirsttime"), R"({"res":{"s_id":"001","b":1.0,"a":1e5}})");
  EXPECT_EQ(table->Find("", "krappeverytime"), "not json, sent as it is");
  EXPECT_EQ(table->Find("app.one", "krappeverytime"), R"({"res":{"s_id":"101"}})");
  // An application's entry replaces the default as a whole.
  EXPECT_EQ(table->Find("app.one", "krappfirsttime"), std::nullopt);
  EXPECT_EQ(table->Find("unknown.app", "/krappfirsttime"), std::nullopt);

  std::optional<AnswerTable> noDefault = AnswerTable::Parse(R"({"app.one": {}})");
  ASSERT_TRUE(noDefault);
  EXPECT_EQ(noDefault->Find("other", "krappfirsttime"), std::nullopt);
}

TEST(AnswerTableTest, RejectsFilesOfTheWrongShape) {
  for (const char* text : {"", "[1]", R"({"default": 5})", R"({"default": {"krappfirsttime": )"}) {
    std::string error;
    EXPECT_FALSE(AnswerTable::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ConfigServerTest, ServesNumberTextsAndOrderOverHttpsAndLogsEachRequest) {
  std::string answers = nettest::WriteTempFile(
      "server-answers.json",
      R"({"default": {"krappeverytime": {"res": {"s_id": "007", "F_GRAVITY": 60, "F_DRAG": 0.150, "I_X": 1e5}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  rj::HttpRequestOptions options;
  options.caFile = TestPki::Get().caFile;
  // The device id of a refused advertising-id request carries a further parameter.
  std::string query = "/krappeverytime?cv=V2&ai=some.app&di=00000000-0000-0000-0000-000000000001&ua=ANDROID";
  rj::HttpResult r = rj::HttpGet(server.Url(query), options);
  ASSERT_EQ(r.outcome, rj::HttpOutcome::Ok) << r.error;

  std::optional<rj::JsonValue> doc = rj::ParseJson(r.body);
  ASSERT_TRUE(doc);
  const auto& members = doc->Find("res")->Members();
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[1].first, "F_GRAVITY");
  EXPECT_EQ(members[1].second.NumberText(), "60");
  EXPECT_EQ(members[2].second.NumberText(), "0.150");
  EXPECT_EQ(members[3].second.NumberText(), "1e5");

  rj::HttpGet(server.Url("/elsewhere?x=1"), options);
  EXPECT_EQ(server.WaitForLines(2), (std::vector<std::string>{"GET " + query + " -> 200", "GET /elsewhere?x=1 -> 404"}));
}

TEST(ConfigServerTest, PicksUpEditedAnswersAndKeepsTheLastGoodOnes) {
  std::string answers = nettest::WriteTempFile("live-answers.json",
                                               R"({"default": {"krappfirsttime": {"res": {"s_id": "001"}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  rj::HttpRequestOptions options;
  options.caFile = TestPki::Get().caFile;
  auto fetch = [&] { return rj::HttpGet(server.Url("/krappfirsttime?cv=V2&ai=a&di=b"), options).body; };
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"001"}})");

  nettest::WriteTempFile("live-answers.json", R"({"default": {"krappfirsttime": {"res": {"s_id": "002"}}}})");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");

  nettest::WriteTempFile("live-answers.json", R"({"default": )");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");
  int problems = 0;
  for (const std::string& line : server.WaitForLines(5)) problems += line.find("keeping the previous answers") != std::string::npos;
  EXPECT_EQ(problems, 1);  // said once, not on every request
}

TEST(ConfigServerTest, StartFailsOnMissingAnswersOrCertificate) {
  const TestPki& pki = TestPki::Get();
  std::string answers = nettest::WriteTempFile("ok-answers.json", R"({"default": {}})");
  struct Case {
    const char* why;
    configserver::ServerOptions options;
  };
  const Case cases[] = {
      {"no answers file", {"127.0.0.1", 0, pki.good.cert, pki.good.key, pki.dir + "/absent.json"}},
      {"no certificate", {"127.0.0.1", 0, pki.dir + "/absent.pem", pki.good.key, answers}},
      {"key of another certificate", {"127.0.0.1", 0, pki.good.cert, pki.otherCa.key, answers}},
  };
  for (const Case& c : cases) {
    configserver::ConfigServer server(c.options, [](const std::string&) {});
    std::string error;
    EXPECT_FALSE(server.Start(&error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

}  // namespace
