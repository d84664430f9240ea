// Session recordings: a window session played through its menus is recorded
// and replayed headless by rampjet-sim to the same store and the same rounds;
// a recording cut short by SIGKILL replays to its last whole frame; a
// recording of another build is refused.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop_app.h"
#include "core/game_manager.h"
#include "desktop/xvfb_display.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "rampjet_test.h"
#include "sim_bot.h"

namespace rj::desktop {
namespace {

namespace fs = std::filesystem;

const std::string kSim = RAMPJET_BINARY_DIR "/apps/sim/rampjet-sim";

// An exitCode of -1 means the child did not exit normally, for example because a signal ended it.
struct ChildResult {
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string. The SIGKILL test relies on this, because
// it polls the recording before the child may have created it.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Runs `args` to completion with its output in files of `dir`.
ChildResult RunChild(const std::vector<std::string>& args, const fs::path& dir) {
  // The output goes to files rather than pipes, so a talkative child cannot block on a full pipe
  // while the parent sits in waitpid. The names are fixed, so each call replaces the output of the
  // one before in the same directory.
  const fs::path out = dir / "child.out", err = dir / "child.err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    // execv needs a null-terminated array of pointers. They borrow the strings of `args`, which
    // stay alive in the child until the exec. The first entry is also the program to run and must
    // be a path, because execv does not search PATH.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The files are read only after waitpid, when the child has finished writing. A failed exec
  // shows up here as exit code 127.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

/// Every row of every table of a store file, as text.
std::map<std::string, std::string> DumpStore(const fs::path& file) {
  // The key is the table name and the first column, and the value is the other columns, each
  // followed by a bar. A row (coins, 5, NULL) in table prefs becomes "prefs/coins" = "5|NULL|". A
  // file that cannot be opened gives an empty map.
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  std::vector<std::string> tables;
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type='table'",
      [](void* t, int, char** v, char**) {
        // SQLite takes a plain function pointer, so the lambda captures nothing and gets its
        // target through the void pointer. Returning 0 keeps the query going; any other value
        // would abort it.
        static_cast<std::vector<std::string>*>(t)->push_back(v[0]);
        return 0;
      },
      &tables, nullptr);
  for (const std::string& table : tables) {
    std::pair<std::map<std::string, std::string>*, std::string> ctx{&rows, table};
    sqlite3_exec(
        db, ("SELECT * FROM \"" + table + "\"").c_str(),
        [](void* c, int n, char** v, char**) {
          auto* p = static_cast<std::pair<std::map<std::string, std::string>*, std::string>*>(c);
          std::string value;
          // Starts at 1 because column 0 is already in the key. SQLite passes NULL columns as null
          // pointers, which std::string must not be built from.
          for (int i = 1; i < n; ++i) value += std::string(v[i] ? v[i] : "NULL") + "|";
          (*p->first)[p->second + "/" + (v[0] ? v[0] : "NULL")] = value;
          return 0;
        },
        &ctx, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  // Parsing runs with exceptions off, so a torn or non-JSON line yields a discarded value, which
  // is not an object and is skipped.
  for (std::string line; std::getline(in, line);)
    if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) out.push_back(j);
  return out;
}

class SessionRecordingTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    std::string why;
    if (!testing::XvfbDisplay::Ensure(why)) GTEST_SKIP() << why;
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("rampjet-recording-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The path is still empty when SetUp skipped the test before choosing a directory.
    if (!dir_.empty()) fs::remove_all(dir_);
    RampjetTest::TearDown();
  }
  fs::path dir_;
};

/// A player at the window: clicks named buttons and taps through real window
/// mouse events, one action at a time.
class WindowPlayer {
 public:
  explicit WindowPlayer(DesktopApp& app) : app_(app) {}

  /// Presses at a screen point (pixels, y up) now and releases after `holdFrames`.
  void Press(Vector2 at, int holdFrames) {
    // Only the press is queued here; Frame queues the release. Pressed at frame count 100 with
    // holdFrames 2, the button goes up in the Frame call that finds the count at 102. A second
    // Press before that would overwrite the pending release, so callers check Pressing first.
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    releaseAt_ = app_.framesRun() + holdFrames;
    releasePoint_ = at;
  }
  /// Clicks the button named `name` if it is active and interactable.
  bool Click(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>()) {
      if (b->gameObject().name() != name || !b->IsInteractable() || !b->gameObject().activeInHierarchy()) continue;
      // Corners 0 and 2 are taken as opposite ones, so their midpoint is the button's centre:
      // (100, 200) and (300, 260) give (200, 230).
      Vector3 c[4];
      b->GetComponent<RectTransform>()->GetWorldCorners(c);
      Press({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2}, 1);
      return true;
    }
    return false;
  }
  void Frame() {
    // The release is queued ahead of the app's frame so that this frame can already handle it. A
    // releaseAt_ of -1 means no button is held.
    if (releaseAt_ >= 0 && app_.framesRun() >= releaseAt_) {
      Mouse(SDL_MOUSEBUTTONUP, releasePoint_);
      releaseAt_ = -1;
    }
    app_.Frame();
  }
  bool Pressing() const { return releaseAt_ >= 0; }

 private:
  void Mouse(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app_.window()->sdl());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    // SDL counts y down from the top row, while the callers count up from the bottom. In a window
    // 960 high, y 0 becomes row 959 and y 959 becomes row 0.
    e.button.y = app_.height() - 1 - static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }

  DesktopApp& app_;
  int releaseAt_ = -1;
  Vector2 releasePoint_;
};

TEST_F(SessionRecordingTest, AWindowSessionReplaysHeadlessToTheSameStoreAndRounds) {
  const fs::path recording = dir_ / "session.rec", played = dir_ / "played", replayed = dir_ / "replayed";
  // Declared outside the block because the app must be destroyed before the replay, while its
  // rounds are still needed for the comparison.
  std::vector<RoundReport> windowRounds;
  {
    DesktopOptions o;
    o.dataDir = played.string();
    o.configServer = "https://127.0.0.1:9";  // nothing listens: the launch's fetches fail at once
    o.frames = 1;                            // a hidden window, no focus events
    o.record = recording.string();
    DesktopApp app(o);
    ASSERT_TRUE(app.Start()) << app.error();
    WindowPlayer player(app);
    // The bot only measures the rounds the window plays, as it does for a replay.
    SimBot watcher(SimBot::Policy::TapOnly, 120);
    watcher.SetPassive(true);
    // Reports are drained after each frame, and the loop stops early once the app wants to quit.
    auto frames = [&](int n) {
      for (int i = 0; i < n && !app.quitRequested(); ++i) {
        watcher.BeforeFrame();
        player.Frame();
        watcher.AfterFrame();
        for (const RoundReport& r : watcher.TakeReports()) windowRounds.push_back(r);
      }
    };
    // Runs frames until `act` has acted (it is tried once a frame, after a pause of 20).
    auto until = [&](const char* what, int limit, const std::function<bool()>& act) {
      frames(20);
      for (int i = 0; i < limit; ++i) {
        // No action is tried while the mouse button is down, since a new press would replace the
        // release still due.
        if (!player.Pressing() && act()) return;
        frames(1);
      }
      std::string seen;
      for (Button* b : FindObjectsOfType<Button>())
        seen += b->gameObject().name() + (b->IsInteractable() ? "" : "(off)") +
                (b->gameObject().activeInHierarchy() ? "" : "(hidden)") + " ";
      // FAIL returns from this lambda only, so the steps after a timed-out one still run. The list
      // of buttons shows what was on screen when the wait gave up.
      FAIL() << "never could " << what << "; buttons: " << seen;
    };
    // Gives -1 while there is no GameManager, as during a scene change, so callers need no null
    // check.
    auto state = [] {
      const GameManager* g = FindObjectOfType<GameManager>();
      return g ? static_cast<int>(g->gameState) : -1;
    };
    // Plays one round from menu to menu: a short press starts it, a second press is held for 90
    // frames during the run, then the payout is taken. Positions are fractions of the window
    // counted from the bottom, so 0.45 of a height of 960 is y 432.
    auto playRound = [&] {
      until("start a round", 300, [&] {
        if (state() != static_cast<int>(GameState::menu)) return false;
        player.Press({0.5f * static_cast<float>(app.width()), 0.45f * static_cast<float>(app.height())}, 2);
        return true;
      });
      frames(45);
      player.Press({0.5f * static_cast<float>(app.width()), 0.3f * static_cast<float>(app.height())}, 90);
      until("see the round end", 3000, [&] { return state() == static_cast<int>(GameState::roundComplete); });
      // The payout as it stands; the rating prompt that may follow is answered.
      until("take the payout", 600, [&] { return player.Click("ClaimButton") || player.Click("NoThanksButton"); });
      until("be back in the menu", 1200, [&] {
        // A click returns false so that the wait goes on and the result is judged in a later
        // frame.
        if (player.Click("ClaimButton") || player.Click("RatingEnjoyingNoButton")) return false;
        bool prompt = false;
        // The prompt counts as open while it is active, even if its button cannot be clicked yet.
        // Without this the menu state alone could end the wait with the prompt still covering the
        // menu.
        for (Button* b : FindObjectsOfType<Button>())
          prompt = prompt || (b->gameObject().name() == "RatingEnjoyingNoButton" && b->gameObject().activeInHierarchy());
        return state() == static_cast<int>(GameState::menu) && !prompt;
      });
    };

    until("accept the terms", 300, [&] {
      if (SceneManager::GetActiveScene().name() == "MainGame") return true;
      // Play is tried first and the switch only when Play cannot be clicked, so the switch is left
      // alone once Play works. The wait ends on the scene change, not on a click.
      player.Click("Play") || player.Click("ConsentSwitch");
      return false;
    });
    playRound();
    until("buy the ramp upgrade", 300, [&] { return player.Click("UpgradeRamp"); });
    playRound();
    until("open the garage", 300, [&] { return player.Click("GarageButton"); });
    until("look at the riders", 100, [&] { return player.Click("CharacterTab"); });
    until("close the garage", 100, [&] { return player.Click("GarageClose"); });
    until("open the settings", 300, [&] { return player.Click("SettingsButton"); });
    until("open the languages", 100, [&] { return player.Click("Language"); });
    until("choose French", 100, [&] { return player.Click("Language_Français"); });
    until("resume", 100, [&] { return player.Click("Resume"); });
    frames(30);
    // Flush comes before the last TakeReports so that a report it releases is still counted.
    watcher.Flush();
    for (const RoundReport& r : watcher.TakeReports()) windowRounds.push_back(r);
    app.Quit();
    app.Frame();
  }
  ASSERT_EQ(windowRounds.size(), 2u);
  EXPECT_GT(windowRounds[1].ramp_level, 0) << "the purchase between the rounds";

  // The replay gets a data directory of its own, so its store cannot pick up anything from the
  // played one.
  const ChildResult r = RunChild({kSim, "--replay", recording.string(), "--json", "--data-dir", replayed.string()}, dir_);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("every check matched"), std::string::npos) << r.err;
  const std::vector<nlohmann::json> rounds = JsonLines(r.out);
  ASSERT_EQ(rounds.size(), windowRounds.size()) << r.out;
  // The tolerances are half the last printed digit plus a small margin: 123.456 m printed as
  // 123.46 is off by 0.004, within 0.0051.
  for (size_t i = 0; i < rounds.size(); ++i) {
    // The report prints centimetres and whole coins.
    EXPECT_NEAR(rounds[i]["distance_m"].get<double>(), windowRounds[i].distance_m, 0.0051) << "round " << i + 1;
    EXPECT_NEAR(rounds[i]["earned"].get<double>(), windowRounds[i].earned, 0.51) << "round " << i + 1;
    EXPECT_EQ(rounds[i]["ramp_level"].get<int>(), windowRounds[i].ramp_level) << "round " << i + 1;
  }
  const auto before = DumpStore(played / "prefs.sqlite"), after = DumpStore(replayed / "prefs.sqlite");
  // Two stores that failed to open would both dump as empty and compare equal; this check rules
  // that out.
  EXPECT_GT(before.size(), 10u);
  EXPECT_EQ(before, after) << "the replay ends with the recorded session's store";
}

TEST_F(SessionRecordingTest, ARecordingCutShortBySigkillReplaysToItsLastWholeFrame) {
  const fs::path recording = dir_ / "killed.rec";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string data = (dir_ / "killed-data").string(), rec = recording.string();
    std::freopen("/dev/null", "w", stderr);
    ::execl(RAMPJET_DESKTOP_BINARY, RAMPJET_DESKTOP_BINARY, "--data-dir", data.c_str(), "--config-server",
            "https://127.0.0.1:9", "--frames", "100000", "--tap", "40@0.18,0.524", "--tap", "50@0.5,0.885", "--tap",
            "210@0.5,0.7", "--record", rec.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Killed in the middle of the run, once a few seconds of state lines are written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls until at least 26 complete lines are on disk. After 60 seconds it gives up and kills the
  // child anyway, leaving the checks below to judge what was written.
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadFile(recording);
    if (std::count(text.begin(), text.end(), '\n') > 25) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  const std::string text = ReadFile(recording);
  // An end entry would mean the run finished by itself, and the test would no longer cover an
  // interrupted recording.
  ASSERT_EQ(text.find("\"end\""), std::string::npos) << "the run was killed before it could end its recording";

  // The highest frame number among the lines that carry "h" and parse whole. A line torn by the
  // kill is dropped by JsonLines.
  int lastWhole = 0;
  for (const nlohmann::json& j : JsonLines(text))
    if (j.contains("h")) lastWhole = std::max(lastWhole, j["f"].get<int>());
  ASSERT_GT(lastWhole, 0);
  // And cut in the middle of a line, as a kill during a write would leave it.
  std::ofstream(recording, std::ios::app) << "{\"f\": " << lastWhole + 1 << ", \"e\": [[0, 0, 0.5";

  const ChildResult r = RunChild({kSim, "--replay", recording.string()}, dir_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("every check matched"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;
  // Both numbers must be the last whole frame. With lastWhole 300 the torn line is for frame 301,
  // and the expected text is "replayed 300 of 300".
  const std::string played = "replayed " + std::to_string(lastWhole) + " of " + std::to_string(lastWhole);
  EXPECT_NE(r.err.find(played), std::string::npos) << r.err;
}

TEST_F(SessionRecordingTest, ARecordingOfAnotherBuildIsRefused) {
  const fs::path recording = dir_ / "other.rec";
  {
    DesktopOptions o;
    o.dataDir = (dir_ / "data").string();
    o.configServer = "https://127.0.0.1:9";
    o.frames = 1;
    o.record = recording.string();
    DesktopApp app(o);
    ASSERT_TRUE(app.Start()) << app.error();
    for (int i = 0; i < 40; ++i) app.Frame();
    app.Quit();
    app.Frame();
  }
  std::string text = ReadFile(recording);
  const size_t at = text.find("\"build\":\"");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 9 characters long, so the insertion lands at the start of the value: a
  // build "1.2" becomes "0.0-elsewhere-1.2".
  text.insert(at + 9, "0.0-elsewhere-");
  // The temporary stream closes at the end of this statement, so the child reads the complete
  // file.
  std::ofstream(recording, std::ios::trunc) << text;
  const ChildResult r = RunChild({kSim, "--replay", recording.string()}, dir_);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("was recorded by build 0.0-elsewhere-"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace rj::desktop
