/*
 * Runs the launch sequence of the remote configuration over one process-wide State. The
 * scene-loaded hook starts OnGameLaunch, which loads the settings, constructs the tuning table,
 * restores the stored values, asks for the advertising identifier and then fetches. The order
 * matters: the table must exist before values are restored, the identifier goes into the request
 * addresses, and the first-time id must be known when the every-time answer is joined with it.
 * Missing settings, a missing table or a refused server address end the sequence early.
 */
#include "tuning/config.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/scene.h"
#include "platform/net/url_encode.h"
#include "platform/sdk/advertising_id.h"
#include "platform/store/preference_store.h"
#include "platform/text/format.h"
#include "platform/text/parse.h"
#include "tuning/constants.h"
#include "tuning/dynamic_variable.h"
#include "tuning/json_utils.h"
#include "tuning/tuning_tables.h"

namespace KRSDK {
namespace {

// Three digits keep the joined testing id numeric when a group is unknown: with both groups
// missing it is 888000000.
constexpr std::string_view kNoGroupId = "000";
constexpr std::string_view kErrorAdvertisingId = "ERROR_ID";

// advertisingID holds no value until the request has been answered or OnGameLaunch fills it in; a
// launchHookId of 0 means that no subscription is held.
struct State {
  bool isSetup = false;
  std::optional<std::string> advertisingID;
  int32_t NTESTING_ID = 0;
  std::string testingIdPrefix = "888";
  std::string firstTimeId;
  std::string everyTimeId;
  std::optional<Settings> settings;
  int launchHookId = 0;
};

bool IsHttpsAddress(std::string_view address) {
  return address.size() >= 8 && std::equal(address.begin(), address.begin() + 8, "https://",
                                           [](char a, char b) {
                                             return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                                           });
}

// Built on first use, so it is ready whatever the order in which the static objects of other
// sources are initialized.
State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset(&Config::ResetForTests);

void RestoreStoredValues() {
  DynamicVariable<bool>::RestoreAll([](std::string_view text) { return rj::ParseBool(text); });
  DynamicVariable<std::string>::RestoreAll(
      [](std::string_view text) { return std::optional<std::string>(std::string(text)); });
  DynamicVariable<int64_t>::RestoreAll([](std::string_view text) { return rj::ParseInt64(text); });
  DynamicVariable<double>::RestoreAll([](std::string_view text) { return rj::ParseDouble(text); });
}

}  // namespace

void Config::OnGameLaunch() {
  State& s = S();
  if (s.isSetup) return;
  // Set before the steps that can fail, so a launch without settings or table is not tried again
  // in this process.
  s.isSetup = true;

  s.settings = Settings::Load();
  if (!s.settings) return;

  // Variables are registered as the table is constructed, so this has to precede the restore. The
  // fetched answers are handled later still and so replace restored values.
  if (!TuningTables::ConstructByName(TUNING_TABLE_NAME)) return;
  RestoreStoredValues();

  const bool accepted = rj::AdvertisingId().RequestAdvertisingIdentifierAsync(
      [](const std::optional<std::string>& adID, bool trackingEnabled, const std::string& msgError) {
        OnAdvertisingIDReceived(adID, trackingEnabled, msgError);
      });
  // Three cases: a refused request uses the fixed id, a callback that has already run keeps its
  // answer, and otherwise an empty id stands in. A callback that comes later no longer changes an
  // address already built.
  if (!accepted) {
    s.advertisingID = std::string(REFUSED_ADVERTISING_ID);
  } else if (!s.advertisingID) {
    s.advertisingID = std::string();
  }

  rj::HttpRequestOptions options;
  options.caFile = s.settings->CaFile();
  options.connectTimeoutMs = s.settings->ConnectTimeoutMs();
  options.totalTimeoutMs = s.settings->TotalTimeoutMs();
  options.maxBodyBytes = static_cast<size_t>(s.settings->MaxAnswerBytes());
  Fetcher::SetRequestOptions(options);
  Fetcher::SetDeadlineMs(s.settings->FetchDeadlineMs());
  // Returning here leaves the first-time mark unwritten, so a later launch with an accepted
  // address still makes that request. The testing id stays 0.
  if (!IsHttpsAddress(s.settings->HostAddress())) {
    rj::Log::Error("Configuration server address \"" + s.settings->HostAddress() +
                   "\" refused: only https:// addresses are used, a plain http:// server could "
                   "not be checked; nothing is fetched and the stored and built-in tuning "
                   "stays in use");
    return;
  }

  rj::PreferenceStore& store = rj::Prefs();
  if (store.HasKey(FIRST_TIME_SAVE_ID)) {
    s.firstTimeId = store.GetString(FIRST_TIME_ID_SAVE_KEY, kNoGroupId);
  } else {
    Fetcher::BlockingFetch(BuildUrl(Constants::FIRST_TIME_APP_OPEN_URL),
                           &Config::OnServerResponseForFirstTime);
  }
  Fetcher::BlockingFetch(BuildUrl(Constants::EVERYTIME_TIME_APP_OPEN_URL),
                         &Config::OnServerResponseForEverytime);
}

// Needs loaded settings; OnGameLaunch calls it only after testing for them.
std::string Config::BuildUrl(std::string_view pattern) {
  const State& s = S();
  // The two branches differ in value category, so the result is a temporary copy, which the
  // reference keeps alive to the end of the function.
  const std::string& deviceId = s.advertisingID ? *s.advertisingID : std::string();
  // An identifier from the platform is data, so it is escaped and cannot add
  // parameters of its own; the fixed refusal text carries its extra parameter
  // on purpose and goes out as written.
  const std::string query =
      deviceId == REFUSED_ADVERTISING_ID ? deviceId : rj::UrlEncode(deviceId);
  return s.settings->HostAddress() + rj::Format(pattern, s.settings->GetAndroidID(), query);
}

void Config::InstallLaunchHook() {
  State& s = S();
  if (s.launchHookId != 0) return;
  s.launchHookId = rj::SceneManager::sceneLoaded().Subscribe([](rj::Scene&, rj::LoadSceneMode) {
    State& state = S();
    // The subscription is dropped before the launch runs, so later scene loads do not start it
    // again. A hook installed after that would still end at the isSetup test.
    if (state.launchHookId != 0) {
      rj::SceneManager::sceneLoaded().Unsubscribe(state.launchHookId);
      state.launchHookId = 0;
    }
    OnGameLaunch();
  });
}

int32_t Config::NTESTING_ID() { return S().NTESTING_ID; }

void Config::OnAdvertisingIDReceived(const std::optional<std::string>& adID, bool trackingEnabled,
                                     const std::string& msgError) {
  S().advertisingID = adID ? *adID : std::string(kErrorAdvertisingId);
}

// A negative error code is the success case here. Either way an id and the mark are stored, so
// later launches read the id back instead of asking again.
void Config::OnServerResponseForFirstTime(const Fetcher::Response& response) {
  State& s = S();
  if (response.errorCode < 0) {
    s.firstTimeId = JSONUtils::ExtractIDAndUpdateDynamicVariables(response.message);
  } else {
    rj::Log::Error(rj::Format(
        "There was an error trying to fetch dynamic config for first time. Error code is {0} with "
        "message {1}.",
        response.errorCode, rj::ClipForLog(response.message)));
    s.firstTimeId = std::string(kNoGroupId);
  }
  rj::PreferenceStore& store = rj::Prefs();
  store.SetInt(FIRST_TIME_SAVE_ID, 1);
  store.SetString(FIRST_TIME_ID_SAVE_KEY, s.firstTimeId);
  store.Save();
}

void Config::OnServerResponseForEverytime(const Fetcher::Response& response) {
  State& s = S();
  if (response.errorCode < 0) {
    // Appended, not assigned, so the handler expects one answer per process: a second one would
    // lengthen the id.
    s.everyTimeId += JSONUtils::ExtractIDAndUpdateDynamicVariables(response.message);
  } else {
    rj::Log::Error(rj::Format(
        "There was an error trying to fetch dynamic config for every time. Error code is {0} with "
        "message {1}.",
        response.errorCode, rj::ClipForLog(response.message)));
    s.everyTimeId += kNoGroupId;
  }
  // Every-time group "012" and first-time group "345" give "888012345", which fits in 32 bits. One
  // digit more, as in "8880123456", exceeds 2147483647, and the id becomes 0.
  const std::string testingId = s.testingIdPrefix + s.everyTimeId + s.firstTimeId;
  if (std::optional<int32_t> parsed = rj::ParseInt32(testingId)) {
    s.NTESTING_ID = *parsed;
  } else {
    s.NTESTING_ID = 0;
    rj::Log::Error(rj::Format("Invalid attribution ID fetched from server : {0}", testingId));
  }
}

// This removes the first-time mark too, so the next launch asks for the first-time configuration
// again; the State in memory is unchanged.
void Config::ResetAll() { rj::Prefs().DeleteAll(); }

bool Config::isSetup() { return S().isSetup; }
const std::optional<std::string>& Config::advertisingID() { return S().advertisingID; }
const std::string& Config::firstTimeId() { return S().firstTimeId; }
const std::string& Config::everyTimeId() { return S().everyTimeId; }
const std::optional<Settings>& Config::settings() { return S().settings; }

void Config::ResetForTests() {
  State& s = S();
  // Unsubscribing has to come first: the fresh State forgets the hook's id, and the old handler
  // would then stay subscribed.
  if (s.launchHookId != 0) rj::SceneManager::sceneLoaded().Unsubscribe(s.launchHookId);
  s = State{};
}

}  // namespace KRSDK
