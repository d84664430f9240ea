/*
 * Runs the store-rating prompt from a saved round counter and a few flags. SetRatingSystem() loads
 * the state, CountPlayedLevel() moves the counter, ShowRating() opens the like window when it is
 * due, and the window answers change the flags and save. OnApplicationQuit() restarts a counter
 * that has reached its level. Save() and Load() pass the state through a PersistentData record,
 * which ToRecord() and FromRecord() must map field for field.
 */
#include "ads/vantry_store_rate.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"

namespace {

// A sound file is about 250 bytes; anything past this is not ours to read.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

}  // namespace

void VantryStoreRate::Awake() {
  rj::DontDestroyOnLoad(gameObject());
  // Taken only while the handle resolves to nothing, so a later copy does not displace the current
  // holder.
  if (!instance_.Get()) instance_ = rj::Handle<VantryStoreRate>(this);
}

std::string VantryStoreRate::DataFilePath() {
  const std::string& folder = rj::Application::persistentDataPath();
  if (folder.empty()) return {};
  return folder + kFileName;
}

// A window that is unset or gone is skipped, so an answer still changes the flags and is saved.
void VantryStoreRate::Show(const rj::Handle<rj::GameObject>& window, bool shown) {
  if (rj::GameObject* go = window.Get()) go->SetActive(shown);
}

void VantryStoreRate::SetRatingSystem(int x1, int x2, int x3) {
  // Set before Load(), which may overwrite it: with no file yet, true is what gets saved, while a
  // saved false from YesRateWindow() wins and keeps the system off. The three levels are not part
  // of the record and have to be given again in each run.
  enabledSystem = true;
  Load();
  resendLikePopupLevel = x1;
  firstRatingLevel = x2;
  followingRatingLevel = x3;
}

void VantryStoreRate::ShowRating() {
  if (!enabledSystem) return;
  // Both counter tests are for equality, so a round at which this is not called passes its chance
  // by.
  if ((ratingCounter == 1 && isFirstSession) || (ratingCounter == resendLikePopupLevel && !likePopup)) {
    isFirstSession = false;
    ShowLikeWindow();
  }
}

void VantryStoreRate::ShowLikeWindow() { Show(likeWindow, true); }

void VantryStoreRate::YesLikeWindow() {
  likePopup = true;
  ratingCounter = 0;
  Show(likeWindow, false);
  Save();
}

void VantryStoreRate::NoLikeWindow() {
  likePopup = false;
  ratingCounter = 0;
  Show(likeWindow, false);
  Save();
}

void VantryStoreRate::ShowRateWindow() { Show(rateWindow, true); }

// Leaves the counter alone, unlike the other answers: with enabledSystem false, neither
// ShowRating() nor OnApplicationQuit() looks at it.
void VantryStoreRate::YesRateWindow() {
  declinedRateGame = false;
  Show(rateWindow, false);
  rateGame = true;
  enabledSystem = false;  // saved below, so the system stays off for good
  Save();
}

void VantryStoreRate::NoRateWindow() {
  declinedRateGame = true;
  ratingCounter = 0;
  Show(rateWindow, false);
  Save();
}

void VantryStoreRate::CountPlayedLevel() {
  // Tested before the increment because signed overflow is undefined in C++.
  if (ratingCounter < std::numeric_limits<std::int32_t>::max()) ++ratingCounter;
}

void VantryStoreRate::OnApplicationQuit() {
  if (!enabledSystem) return;
  // Lets the equality test in ShowRating() match again. With a resend level of 5, a counter of 7
  // is saved as 0, and five more rounds make the window due.
  if (ratingCounter >= resendLikePopupLevel && !likePopup) {
    ratingCounter = 0;
  } else if ((ratingCounter >= firstRatingLevel && likePopup && !rateGame && !declinedRateGame) ||
             (ratingCounter >= followingRatingLevel && likePopup && !rateGame && declinedRateGame)) {
    ratingCounter = 0;
  }
  Save();
}

PersistentData VantryStoreRate::ToRecord() const {
  PersistentData data;
  data.isFirstSession = isFirstSession;
  data.likePopup = likePopup;
  data.declinedRateGame = declinedRateGame;
  data.rateGame = rateGame;
  data.enabledSystem = enabledSystem;
  data.levelCounter = ratingCounter;
  return data;
}

void VantryStoreRate::FromRecord(const PersistentData& data) {
  isFirstSession = data.isFirstSession;
  likePopup = data.likePopup;
  declinedRateGame = data.declinedRateGame;
  rateGame = data.rateGame;
  enabledSystem = data.enabledSystem;
  ratingCounter = data.levelCounter;
}

void VantryStoreRate::Save() {
  rj::Log::Info("saved data path: " + rj::Application::persistentDataPath());
  const std::string path = DataFilePath();
  if (path.empty()) {
    // Without a data folder the name alone would land in the file system's root.
    rj::Log::Error("VantryLog: The rating state was not saved: the persistent-data folder is not set");
    return;
  }
  // Written beside the file and moved over it, so that an interrupted save
  // leaves the previous state rather than a cut-off file.
  const std::string temporary = path + ".tmp";
  const std::string bytes = ToRecord().Serialize();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close() because buffered bytes may reach the disk only then. The stream's
    // error state persists, so this one test covers a failed open, write or close.
    if (!out) {
      rj::Log::Error("VantryLog: The rating state could not be written to " + temporary);
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    rj::Log::Error("VantryLog: The rating state could not be saved to " + path + ": " + ec.message());
    std::filesystem::remove(temporary, ec);
  }
}

void VantryStoreRate::Load() {
  const std::string path = DataFilePath();
  if (path.empty()) {
    rj::Log::Error("VantryLog: The rating state was not loaded: the persistent-data folder is not set");
    return;
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!ec && !exists) {
    Save();
    return;
  }

  std::string bytes;
  bool readable = false;
  bool oversized = false;
  // ec is tested twice because is_directory() writes it anew: the first test covers exists(), the
  // last one this call.
  if (!ec && !std::filesystem::is_directory(path, ec) && !ec) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      // Asks for one byte past the limit to tell a full file from a longer one: 65536 bytes read
      // is accepted, 65537 sets oversized and the extra byte is cut off. A short read sets eofbit
      // and failbit but not badbit, hence the test of bad() below.
      bytes.resize(kMaxFileBytes + 1);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<std::size_t>(in.gcount()));
      readable = !in.bad();
      oversized = bytes.size() > kMaxFileBytes;
      if (oversized) bytes.resize(kMaxFileBytes);
    }
  }
  if (!readable) {
    rj::Log::Error("VantryLog: The rating state in " + path + " could not be read; starting afresh");
    Save();
    return;
  }

  PersistentDataReadResult read = ReadPersistentData(bytes);
  if (read.ok() && oversized) read.error = "file too large";
  // Starts from the present fields, so whatever ApplyTo() does not set keeps its current value.
  PersistentData data = ToRecord();
  read.ApplyTo(data);
  FromRecord(data);
  if (!read.ok()) {
    // Keep what was sound, and replace the damaged file with the state now held.
    rj::Log::Error("VantryLog: The rating state in " + path + " is damaged (" + read.error +
                   "); kept what could be read and saved it afresh");
    Save();
  }
}
