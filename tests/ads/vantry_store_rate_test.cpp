// The store-rating component: its file, its windows and counter rules, how the
// facade reaches it, and the component the run-wide services build.

#include "ads/vantry_store_rate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/persistent_data.h"
#include "ads_fixture.h"
#include "analytics/rating_app_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "scenes/services.h"

namespace adstest {
namespace {

namespace fs = std::filesystem;

// ---- The file format ----------------------------------------------------------

std::string LengthPrefixed(const std::string& text) {
  // For example, "likePopup" becomes the byte 9 followed by its nine characters.
  return std::string(1, static_cast<char>(text.size())) + text;  // every name here is shorter than 128 bytes
}

// The record true, false, true, false, true, 0x01020304, byte by byte.
std::string ExpectedFile() {
  // The bytes are spelled out by hand instead of taken from Serialize, so an error shared by
  // writer and reader still shows. Literals with zero bytes need their explicit length, because a
  // plain C string would end at the first zero.
  std::string f;
  f += std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);
  f += std::string("\x0c\x02\x00\x00\x00", 5) + LengthPrefixed(std::string(PersistentData::kLibraryName));
  f += std::string("\x05\x01\x00\x00\x00", 5) + LengthPrefixed("PersistentData") + std::string("\x06\x00\x00\x00", 4);
  // The order of the names has to match the order of the type bytes and of the values below: five
  // flags first, the counter last.
  for (const char* name :
       {"isFirstSession", "likePopup", "declinedRateGame", "rateGame", "enabledSystem", "levelCounter"})
    f += LengthPrefixed(name);
  f += std::string(6, '\x00');                      // six primitive members
  f += std::string("\x01\x01\x01\x01\x01\x08", 6);  // five Boolean, one Int32
  f += std::string("\x02\x00\x00\x00", 4);          // the library
  f += std::string("\x01\x00\x01\x00\x01", 5);      // the flags
  f += std::string("\x04\x03\x02\x01", 4);          // the counter, little-endian
  f += '\x0b';                                      // end record
  return f;
}

PersistentData SampleRecord() {
  PersistentData d;
  d.isFirstSession = true;
  d.declinedRateGame = true;
  d.enabledSystem = true;
  // Four different bytes, so a counter written in the wrong byte order cannot pass by accident.
  d.levelCounter = 0x01020304;
  return d;
}

// Offset of the first value byte in ExpectedFile().
std::size_t ValuesOffset() { return ExpectedFile().size() - 10; }

// Checks the writer against the reference bytes first, then the reader: the record read back must
// serialise to the same bytes, which covers all six members at once.
TEST(PersistentDataTest, WritesTheBinaryRecordByteForByteAndReadsItBack) {
  EXPECT_EQ(SampleRecord().Serialize(), ExpectedFile());
  const PersistentDataReadResult read = ReadPersistentData(ExpectedFile());
  EXPECT_TRUE(read.ok()) << read.error;
  PersistentData back;
  read.ApplyTo(back);
  EXPECT_EQ(back.Serialize(), ExpectedFile());
}

TEST(PersistentDataTest, EveryCutOffFileIsReadUpToItsDamage) {
  const std::string file = ExpectedFile();
  // Stops one short of the full size, so each prefix lacks at least the end record and must be
  // reported as damaged, even where all the values are present.
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    const PersistentDataReadResult read = ReadPersistentData(std::string_view(file).substr(0, length));
    EXPECT_FALSE(read.ok());
    // Only values that were found whole are taken.
    const std::size_t values = length > ValuesOffset() ? length - ValuesOffset() : 0;
    // The values take one byte per flag and four for the counter. Three value bytes give the first
    // three flags only; with six to eight bytes the five flags are whole but the counter is cut,
    // so it stays unset; nine bytes complete it.
    EXPECT_EQ(read.isFirstSession.has_value(), values >= 1);
    EXPECT_EQ(read.enabledSystem.has_value(), values >= 5);
    EXPECT_EQ(read.levelCounter.has_value(), values >= 9);
  }
}

// Each case damages one thing in an otherwise sound record, apart from the first, which is no
// record at all. An error must be reported in every case, and the counter, as the last value,
// tells whether reading got through all the values before it stopped.
TEST(PersistentDataTest, DamagedFilesAreReportedWithWhatCanStillBeRead) {
  struct Case {
    const char* why;
    std::string bytes;
    bool counterRead;
  };
  std::string renamed = ExpectedFile();
  // The replacement has the same 14 characters, so the length prefix stays right and only the
  // class name differs.
  renamed.replace(renamed.find("PersistentData"), 14, "PersistentDatX");
  std::string badFlag = ExpectedFile();
  // This is the second flag, likePopup. The counter comes after it and must not be taken once a
  // flag is invalid.
  badFlag[ValuesOffset() + 1] = '\x07';
  std::string hugeName = ExpectedFile();
  hugeName.replace(23, 1, "\xff\xff\xff\xff\x07");  // the library name's length: 2^31 - 1
  std::string counterAsFlag = ExpectedFile();
  // The counter's type byte lies five bytes before the values, because the four library bytes
  // stand between them. Read as a flag, the counter would begin with the byte 4, which is neither
  // 0 nor 1.
  counterAsFlag[ValuesOffset() - 5] = '\x01';  // levelCounter declared Boolean: the values no longer line up
  const std::vector<Case> cases = {
      {"not a record at all", "hello world, not ours", false},
      {"another class", renamed, false},
      {"a flag byte other than 0 or 1", badFlag, false},
      {"a length prefix far past the end", hugeName, false},
      {"the counter under the wrong type", counterAsFlag, false},
      {"bytes after the end record", ExpectedFile() + "x", true},
      {"no end record", ExpectedFile().substr(0, ExpectedFile().size() - 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const PersistentDataReadResult read = ReadPersistentData(c.bytes);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.levelCounter.has_value(), c.counterRead);
  }
}

// Guards against a reader that takes members by position: it would report isFirstSession as false
// and likePopup as true here.
TEST(PersistentDataTest, MembersAreFoundByNameInAnyOrder) {
  // The same record with the first two members swapped in the class record and the values.
  std::string swapped = ExpectedFile();
  const std::string first = LengthPrefixed("isFirstSession") + LengthPrefixed("likePopup");
  swapped.replace(swapped.find(first), first.size(), LengthPrefixed("likePopup") + LengthPrefixed("isFirstSession"));
  // The value bytes 1, 0 become 0, 1, in step with the swapped names. The type bytes need no
  // change because both members are flags.
  std::swap(swapped[ValuesOffset()], swapped[ValuesOffset() + 1]);
  const PersistentDataReadResult read = ReadPersistentData(swapped);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.isFirstSession, true);
  EXPECT_EQ(read.likePopup, false);
}

// ---- The component ------------------------------------------------------------

class VantryStoreRateTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder. A
    // folder left behind under the same id is removed first, since a leftover file would change
    // what the component loads.
    dir_ = fs::temp_directory_path() / ("rampjet-store-rate-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    rj::Application::SetPersistentDataPath(dir_.string());
  }
  void TearDown() override {
    // The base class is torn down while the folder still exists. The path and the URL handler are
    // process-wide, so they are cleared for the next test; a handler may also refer to a local
    // variable of the test that has just ended.
    AdsTest::TearDown();
    rj::Application::SetPersistentDataPath("");
    rj::Application::SetOpenURLHandler(nullptr);
    fs::remove_all(dir_);
  }

  /// A component with its two windows, as a scene would set it up.
  VantryStoreRate& MakeRating() {
    rj::GameObject& object = rj::GameObject::Create("VantryStoreRate");
    rj::GameObject& like = rj::GameObject::Create("LikeWindow", &object.transform());
    rj::GameObject& rate = rj::GameObject::Create("RateWindow", &object.transform());
    // Both windows start hidden, so a window found showing later was opened by the component.
    like.SetActive(false);
    rate.SetActive(false);
    auto& rating = object.AddComponent<VantryStoreRate>();
    rating.likeWindow = like.handle();
    rating.rateWindow = rate.handle();
    return rating;
  }
  /// A new run of the app on the same data folder.
  void Restart() const {
    // Reset ends the current run, so references to its components must not be used afterwards. The
    // path is set after it, so the new run finds the same file whatever Reset does to the path.
    rj::Engine::Instance().Reset();
    rj::Application::SetPersistentDataPath(dir_.string());
  }
  fs::path File() const { return dir_ / "persistentDataPlayer.dat"; }
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    // A missing file reads as an empty string, which ReadPersistentData reports as damaged.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the test goes on.
  void WriteFile(const std::string& bytes) const { std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes; }
  // Also fails the calling test when the file is missing or damaged, so each use checks that the
  // last save produced a complete record.
  PersistentData Saved() const {
    PersistentData d;
    const PersistentDataReadResult read = ReadPersistentData(FileBytes());
    EXPECT_TRUE(read.ok()) << read.error;
    read.ApplyTo(d);
    return d;
  }
  // Reads the window's own active flag; the window must still exist, as the handle is dereferenced
  // without a check.
  static bool Shown(const rj::Handle<rj::GameObject>& window) { return window.Get()->activeSelf(); }

  fs::path dir_;
};

TEST_F(VantryStoreRateTest, SetRatingSystemWithoutAFileSavesTheFieldsThenSetsTheLevels) {
  VantryStoreRate& rating = MakeRating();
  rating.isFirstSession = true;
  rating.ratingCounter = 4;
  rj::LogCapture log;
  Vantry::Instance().SetRatingFrequency(3, 5, 10);
  EXPECT_TRUE(log.Contains("saved data path: " + dir_.string()));
  const PersistentData saved = Saved();
  // The test never sets this flag and a new component starts with it off, so the call must switch
  // the system on before it saves.
  EXPECT_TRUE(saved.enabledSystem);
  EXPECT_TRUE(saved.isFirstSession);
  EXPECT_EQ(saved.levelCounter, 4);
  EXPECT_EQ(rating.resendLikePopupLevel, 3);
  EXPECT_EQ(rating.firstRatingLevel, 5);
  EXPECT_EQ(rating.followingRatingLevel, 10);
  // No temporary file may remain beside the real one after a save.
  EXPECT_FALSE(fs::exists(dir_ / "persistentDataPlayer.dat.tmp"));
}

// Two rules can open the window while the system is on: counter 1 in the first session, whatever
// the player answered before, or the counter at the resend level when the game is not liked.
// Counter 2 in the first session meets neither with a resend level of 3.
TEST_F(VantryStoreRateTest, TheLikeWindowShowsAtCounterOneInTheFirstSessionOrAtTheResendLevel) {
  struct Case {
    const char* why;
    bool enabled;
    int counter;
    bool firstSession, likes;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"first session, counter 1", true, 1, true, false, true},
      {"first session, but the player likes it", true, 1, true, true, true},
      {"resend level, not liked", true, 3, false, false, true},
      {"resend level, liked", true, 3, false, true, false},
      {"counter 1 after the first session", true, 1, false, false, false},
      {"between the levels", true, 2, true, false, false},
      {"system off", false, 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VantryStoreRate& rating = MakeRating();
    rating.enabledSystem = c.enabled;
    rating.resendLikePopupLevel = 3;
    rating.ratingCounter = c.counter;
    rating.isFirstSession = c.firstSession;
    rating.likePopup = c.likes;
    Frames(1);
    rating.ShowRating();
    EXPECT_EQ(Shown(rating.likeWindow), c.shown);
    // Showing the window uses up the first session; a refusal leaves the flag as it was.
    EXPECT_EQ(rating.isFirstSession, c.firstSession && !c.shown);
    rj::Destroy(rating.gameObject());
    // The frame lets the destruction take effect, so the next case does not run beside the old
    // component.
    Frames(1);
  }
}

TEST_F(VantryStoreRateTest, EachAnswerUpdatesTheStateHidesItsWindowAndSaves) {
  VantryStoreRate& rating = MakeRating();
  rating.enabledSystem = true;
  rating.ratingCounter = 7;
  rating.ShowLikeWindow();
  rating.YesLikeWindow();
  EXPECT_FALSE(Shown(rating.likeWindow));
  EXPECT_TRUE(Saved().likePopup);
  EXPECT_EQ(Saved().levelCounter, 0);

  // The counter is raised again before each answer; otherwise the 0 left by the previous answer
  // would hide a missing reset.
  rating.ratingCounter = 2;
  rating.ShowLikeWindow();
  rating.NoLikeWindow();
  EXPECT_FALSE(Saved().likePopup);
  EXPECT_EQ(Saved().levelCounter, 0);

  rating.ratingCounter = 2;
  rating.ShowRateWindow();
  EXPECT_TRUE(Shown(rating.rateWindow));
  rating.NoRateWindow();
  EXPECT_FALSE(Shown(rating.rateWindow));
  EXPECT_TRUE(Saved().declinedRateGame);
  EXPECT_EQ(Saved().levelCounter, 0);

  rating.ratingCounter = 2;
  rating.ShowRateWindow();
  rating.YesRateWindow();
  const PersistentData saved = Saved();
  // The previous answer left this flag true, so the check proves that a yes withdraws the earlier
  // refusal.
  EXPECT_FALSE(saved.declinedRateGame);
  EXPECT_TRUE(saved.rateGame);
  EXPECT_FALSE(saved.enabledSystem);
  EXPECT_EQ(saved.levelCounter, 2) << "a yes in the rate window keeps the counter";
}

// The level that counts depends on the answers: resend (3) while the game is not liked, first (5)
// once it is liked, following (10) after a declined rating. Reaching it saves 0. So 5 becomes 0
// for a player who likes the game but stays 5 for one who also declined, and a rated game keeps
// its counter at 12.
TEST_F(VantryStoreRateTest, QuitResetsTheCounterOnceALevelIsReachedAndSaves) {
  struct Case {
    const char* why;
    int counter;
    bool likes, rated, declined;
    int saved;
  };
  // Levels: resend 3, first 5, following 10.
  const std::vector<Case> cases = {
      {"resend level reached, not liked", 3, false, false, false, 0},
      {"below the resend level", 2, false, false, false, 2},
      {"liked, first level reached", 5, true, false, false, 0},
      {"liked, below the first level", 4, true, false, false, 4},
      {"liked and declined, first level only", 5, true, false, true, 5},
      {"liked and declined, following level reached", 10, true, false, true, 0},
      {"liked and rated", 12, true, true, false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VantryStoreRate& rating = MakeRating();
    rating.enabledSystem = true;
    rating.resendLikePopupLevel = 3;
    rating.firstRatingLevel = 5;
    rating.followingRatingLevel = 10;
    rating.ratingCounter = c.counter;
    rating.likePopup = c.likes;
    rating.rateGame = c.rated;
    rating.declinedRateGame = c.declined;
    rj::Application::Quit();
    EXPECT_EQ(Saved().levelCounter, c.saved);
    // Drops this case's component, which could otherwise save its own counter at the next Quit.
    // The old file stays, but each case sets its fields by hand and saves over it.
    Restart();
  }
}

TEST_F(VantryStoreRateTest, AfterAYesInTheRateWindowNothingShowsOrSavesAgainAcrossRestarts) {
  {
    VantryStoreRate& rating = MakeRating();
    // With no file yet, this saves the system as switched on; the yes that follows saves it as
    // off, and that is the state the restarts must keep.
    rating.SetRatingSystem(3, 5, 10);
    rating.YesRateWindow();
  }
  const std::string afterYes = FileBytes();
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE(restart);
    Restart();
    VantryStoreRate& rating = MakeRating();
    Vantry::Instance().SetRatingFrequency(3, 5, 10);
    // The saved "off" has to win over the call that normally switches the system on.
    EXPECT_FALSE(rating.enabledSystem);
    rating.ratingCounter = 3;  // the resend level, not liked
    Vantry::Instance().ShowStoreRating();
    EXPECT_FALSE(Shown(rating.likeWindow));
    // With the file gone, a save at quit would show up as a new file. The saved state is put back
    // afterwards so the next round starts from the same answer.
    fs::remove(File());
    rj::Application::Quit();
    EXPECT_FALSE(fs::exists(File())) << "nothing saved at quit";
    WriteFile(afterYes);
  }
}

TEST_F(VantryStoreRateTest, ADamagedFileKeepsWhatIsSoundIsLoggedAndIsWrittenAfresh) {
  VantryStoreRate& rating = MakeRating();
  // Both fields start with values that differ from a new component's, which shows what the file
  // replaces (likePopup) and what it leaves alone (the counter).
  rating.likePopup = true;
  rating.ratingCounter = 9;
  // Cut off after the first two flags (true, false): likePopup is read as false, the counter is kept.
  WriteFile(ExpectedFile().substr(0, ValuesOffset() + 2));
  rj::LogCapture log;
  rating.SetRatingSystem(3, 5, 10);
  EXPECT_EQ(log.CountContaining("VantryLog: The rating state in"), 1);
  EXPECT_TRUE(rating.isFirstSession);
  EXPECT_FALSE(rating.likePopup);
  EXPECT_TRUE(rating.enabledSystem);
  EXPECT_EQ(rating.ratingCounter, 9);
  // Saved also requires a sound file, so this proves that the shortened one was replaced by a
  // complete record.
  const PersistentData saved = Saved();
  EXPECT_TRUE(saved.isFirstSession);
  EXPECT_EQ(saved.levelCounter, 9);

  // Unreadable in place: a folder where the file should be.
  fs::remove(File());
  fs::create_directory(File());
  // Cleared so the message about the shortened file does not count towards the two expected below.
  log.Clear();
  EXPECT_NO_THROW(rating.Load());
  EXPECT_GE(log.CountContaining("VantryLog: "), 2) << "the read and the fresh save both fail, logged";
}

TEST_F(VantryStoreRateTest, WithoutADataFolderNothingIsWrittenAnywhere) {
  rj::Application::SetPersistentDataPath("");
  VantryStoreRate& rating = MakeRating();
  rj::LogCapture log;
  rating.SetRatingSystem(3, 5, 10);
  rating.YesLikeWindow();
  // Both calls above try to save, but the reason is expected in the log once, not once per
  // attempt.
  EXPECT_EQ(log.Count("VantryLog: The rating state was not saved: the persistent-data folder is not set"), 1);
  EXPECT_EQ(VantryStoreRate::DataFilePath(), "");
}

TEST_F(VantryStoreRateTest, PlayedLevelCountsForTheRatingOnlyWhileTheComponentIsEnabled) {
  AdsFrequencyManager& pacing = MakePacing();
  VantryStoreRate& rating = MakeRating();
  // Two switches are told apart here: the rating system's own flag, which does not affect
  // counting, and the component's enabled state, which does. The pacing component counts both
  // levels either way.
  Vantry::Instance().PlayedLevel();
  EXPECT_EQ(rating.ratingCounter, 1) << "counted with the system off";
  rating.SetEnabled(false);
  Vantry::Instance().PlayedLevel();
  EXPECT_EQ(rating.ratingCounter, 1);
  EXPECT_EQ(pacing.playedLevels, 2);
}

TEST_F(VantryStoreRateTest, TheFirstComponentIsInstanceAndALaterCopyStaysAliveBesideIt) {
  rj::SceneManager::RegisterScene(
      "First", [](rj::Scene& scene) { scene.CreateObject("Rating").AddComponent<VantryStoreRate>(); });
  rj::SceneManager::RegisterScene(
      "Second", [](rj::Scene& scene) { scene.CreateObject("RatingCopy").AddComponent<VantryStoreRate>(); });
  rj::SceneManager::LoadScene("First");
  Frames(1);
  VantryStoreRate* first = VantryStoreRate::Instance();
  ASSERT_NE(first, nullptr);
  rj::SceneManager::LoadScene("Second");
  Frames(2);
  EXPECT_EQ(VantryStoreRate::Instance(), first);
  // Two means that the first component survived the scene change and that the copy, unlike a
  // second KRSDKManager, did not remove itself.
  EXPECT_EQ(rj::FindObjectsOfType<VantryStoreRate>().size(), 2u);
}

// ---- The run-wide services' component -----------------------------------------

rj::Button& ButtonNamed(const std::string& name) {
  for (rj::Button* b : rj::FindObjectsOfType<rj::Button>(true))
    if (b->gameObject().name() == name) return *b;
  // ADD_FAILURE records the failure without leaving the function, and there is no button to return
  // a reference to, so the exception ends the test.
  ADD_FAILURE() << "no button " << name;
  throw std::runtime_error(name);
}

TEST_F(VantryStoreRateTest, TheServicesBuildOneComponentWhoseButtonsAnswerTheWindows) {
  MakeSettingsSave();
  rj::SceneManager::RegisterScene("Services", [](rj::Scene& scene) { BuildRunWideServices(scene); });
  rj::SceneManager::RegisterScene("Elsewhere", [](rj::Scene&) {});
  std::vector<std::string> opened;
  // Collects the addresses in a local list, so the test can compare what the buttons asked to
  // open.
  rj::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });

  rj::SceneManager::LoadScene("Services");
  Frames(1);
  rj::SceneManager::LoadScene("Services");  // as the consent screen's way back does
  Frames(1);
  // The empty scene shows that the component outlives the scene that built it, while the second
  // visit to "Services" must not have added another.
  rj::SceneManager::LoadScene("Elsewhere");
  Frames(2);
  ASSERT_EQ(rj::FindObjectsOfType<VantryStoreRate>(true).size(), 1u);
  VantryStoreRate& rating = *VantryStoreRate::Instance();
  EXPECT_FALSE(Shown(rating.likeWindow));
  EXPECT_FALSE(Shown(rating.rateWindow));

  Vantry::Instance().SetRatingFrequency(3, 5, 10);
  // First session and counter 1 meet the first rule for the like window, so the facade call opens
  // it.
  rating.isFirstSession = true;
  rating.ratingCounter = 1;
  Vantry::Instance().ShowStoreRating();
  ASSERT_TRUE(Shown(rating.likeWindow));
  ButtonNamed("StoreRateLikeYesButton").Press();
  EXPECT_TRUE(rating.likePopup);
  EXPECT_FALSE(Shown(rating.likeWindow));
  ASSERT_TRUE(Shown(rating.rateWindow)) << "a player who likes the game is asked to rate it";
  ButtonNamed("StoreRateRateYesButton").Press();
  EXPECT_TRUE(rating.rateGame);
  EXPECT_FALSE(rating.enabledSystem);
  EXPECT_EQ(opened, std::vector<std::string>{RatingAppController::StorePageAddress()});

  // Opened directly, because the yes above switched the system off and ShowStoreRating would no
  // longer show anything.
  rating.ShowLikeWindow();
  ButtonNamed("StoreRateLikeNoButton").Press();
  EXPECT_FALSE(rating.likePopup);
  EXPECT_FALSE(Shown(rating.rateWindow));
  rating.ShowRateWindow();
  ButtonNamed("StoreRateRateNoButton").Press();
  EXPECT_TRUE(rating.declinedRateGame);
  // Still the one address from the yes: neither "no" button opens the store page.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace adstest
