/*
 * Checks that the desktop advertising id service answers through its callback on a later frame and
 * keeps its id in the data folder. Tests send a request, see that nothing has arrived yet, run
 * engine frames and then read the recorded answers. The id depends on the persistent data path in
 * force when it is asked for, so the fixture sets that path for each test before a service is
 * used.
 */
#include "platform/sdk/advertising_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "rampjet_test.h"

namespace {

namespace fs = std::filesystem;

// One call of the callback, copied so that it can be checked after the call returns. A refusal has
// no id and gives its reason in `error`.
struct Answer {
  std::optional<std::string> id;
  bool trackingEnabled;
  std::string error;
};

class AdvertisingIdTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
    rj::Application::SetPersistentDataPath(dir_.string());
  }

  // The callback holds a pointer to the fixture, so it must not run after the test has ended. It
  // appends each answer instead of overwriting the last, which lets a test notice a second one.
  rj::AdvertisingIdCallback Recorder() {
    return [this](const std::optional<std::string>& id, bool tracking, const std::string& error) {
      answers_.push_back(Answer{id, tracking, error});
    };
  }

  fs::path dir_;
  std::vector<Answer> answers_;
};

TEST_F(AdvertisingIdTest, AnswersOnTheNextFrameWithAnIdKeptInTheDataFolder) {
  rj::DesktopAdvertisingId service;
  EXPECT_TRUE(service.RequestAdvertisingIdentifierAsync(Recorder()));
  EXPECT_TRUE(answers_.empty());

  rj::Engine::Instance().RunFrames(1);
  ASSERT_EQ(answers_.size(), 1u);
  ASSERT_TRUE(answers_[0].id.has_value());
  EXPECT_TRUE(answers_[0].trackingEnabled);
  EXPECT_EQ(answers_[0].error, "");
  // The pattern is a lower-case version 4 UUID: the third group starts with 4 and the fourth with
  // 8, 9, a or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(*answers_[0].id, uuid)) << *answers_[0].id;

  std::ifstream file(dir_ / rj::DesktopAdvertisingId::kFileName);
  std::string stored;
  std::getline(file, stored);
  EXPECT_EQ(stored, *answers_[0].id);

  // Another run of the app reads the same id back.
  rj::DesktopAdvertisingId later;
  // This second service was never asked before, so an equal id must have come from the file.
  EXPECT_EQ(later.Identifier(), *answers_[0].id);

  rj::Engine::Instance().RunFrames(3);
  EXPECT_EQ(answers_.size(), 1u);  // answered once only
}

TEST_F(AdvertisingIdTest, DifferentDataFoldersGetDifferentIds) {
  rj::DesktopAdvertisingId service;
  const std::string first = service.Identifier();
  fs::create_directories(dir_ / "other");
  rj::Application::SetPersistentDataPath((dir_ / "other").string());
  // The same service object is asked again after the path changed, so it must not go on returning
  // an id it remembers from the first folder.
  EXPECT_NE(service.Identifier(), first);
}

TEST_F(AdvertisingIdTest, RefusalIsReturnedAtOnceAndAnsweredLaterWithTheReason) {
  rj::DesktopAdvertisingId service;
  service.SetRefuse(true, "not on this device");
  // A refusal is reported twice: by the false returned here and by the callback one frame later. A
  // caller that acts on both would handle it twice.
  EXPECT_FALSE(service.RequestAdvertisingIdentifierAsync(Recorder()));
  EXPECT_TRUE(answers_.empty());

  rj::Engine::Instance().RunFrames(1);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_FALSE(answers_[0].id.has_value());
  EXPECT_FALSE(answers_[0].trackingEnabled);
  EXPECT_EQ(answers_[0].error, "not on this device");
}

// Makes one request from inside Update and notes the frames.
class Requester : public rj::Component {
 public:
  // Not owned. It has to be set before the first frame, because Update uses it without a check.
  rj::AdvertisingIdService* service = nullptr;
  int requestFrame = -1;
  int answerFrame = -1;
  void Update() override {
    // Update runs on each frame; -1 means no request has been made yet. Without this guard, later
    // frames would send more requests and move both frame numbers.
    if (requestFrame >= 0) return;
    requestFrame = rj::Time::frameCount();
    service->RequestAdvertisingIdentifierAsync(
        [this](const std::optional<std::string>&, bool, const std::string&) {
          answerFrame = rj::Time::frameCount();
        });
  }
};

TEST_F(AdvertisingIdTest, RequestMadeDuringAFrameIsAnsweredOnTheNextOne) {
  rj::DesktopAdvertisingId service;
  rj::GameObject& object = rj::GameObject::Create("requester");
  Requester& requester = object.AddComponent<Requester>();
  requester.service = &service;

  // The request goes out on the first of these frames and is answered on the second. The third
  // leaves time for a late answer, which the exact comparison below would then catch.
  rj::Engine::Instance().RunFrames(3);
  ASSERT_GE(requester.requestFrame, 0);
  EXPECT_EQ(requester.answerFrame, requester.requestFrame + 1);
  EXPECT_EQ(service.pendingCount(), 0);
}

}  // namespace
