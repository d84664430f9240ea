/*
 * Records the player's session during the first rounds of play and marks chosen moments in it as
 * events. Init() starts the recording if a key is set and the round limit isn't reached,
 * CheckEndRound() stops it once it is, and isRecording carries that state between them.
 * LogJumpStart() and LogJumpEnd() turn a jump number into a LogType and pass it to LogInfo(),
 * which sends nothing unless the live instance is recording.
 */
#include "analytics/session_recording_manager.h"

#include <array>
#include <string>

#include "persistence/settings_save.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/resources.h"
#include "platform/sdk/session_recording.h"

namespace {

struct LogTypeInfo {
  std::string_view name;
  std::string_view text;
};

// Indexed by the numeric value of LogType, so the order here must match the enumeration; an entry
// put in the middle would shift the names of those after it.
constexpr std::array<LogTypeInfo, 10> kLogTypes = {{
    {"FirstJumpStart", "First Jump Start"},
    {"FirstJumpEnd", "First Jump End"},
    {"SecondJumpStart", "Second Jump Start"},
    {"SecondJumpEnd", "Second Jump End"},
    {"ThirdJumpStart", "Third Jump Start"},
    {"ThirdJumpEnd", "Third Jump End"},
    {"FourthJumpStart", "Fourth Jump Start"},
    {"FourthJumpEnd", "Fourth Jump End"},
    {"FirstUpgradePurchase", "First Upgrade Purchase"},
    {"UpgradePurchase", "Upgrade Purchase"},
}};

// Returns null for a value outside the table, negative ones included, and the callers turn that
// into an empty text or a plain number.
const LogTypeInfo* Find(LogType type) {
  const auto index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= static_cast<std::int32_t>(kLogTypes.size())) return nullptr;
  return &kLogTypes[static_cast<std::size_t>(index)];
}

// Without a settings store the count is 0, as for a player who has not finished a round.
std::int32_t RoundsPlayed() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  return settings ? settings->RoundsPlayed() : 0;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  const LogTypeInfo* info = Find(type);
  return info ? info->name : std::string_view();
}

std::string_view LogTypeEventText(LogType type) {
  const LogTypeInfo* info = Find(type);
  return info ? info->text : std::string_view();
}

void SessionRecordingManager::Awake() {
  if (SessionRecordingManager* live = instance_.Get(); live != nullptr && live != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::MakeHandle(this);
  Init();
}

// Init() uses the key and limit as they stand when it runs, so values loaded afterwards don't
// start a recording by themselves.
void SessionRecordingManager::LoadFromAsset() {
  const rj::SettingsAsset asset = rj::Resources::LoadSettings(kAssetName);
  ApiKey = asset.GetString("apiKey");
  endRecordingRound = static_cast<std::int32_t>(asset.GetInt("endRecordingRound", 0));
}

void SessionRecordingManager::Init() {
  isRecording = false;
  // The limit is exclusive: with endRecordingRound 3, recording starts at 0, 1 or 2 rounds played.
  // The default limit of 0 stops it from starting.
  if (ApiKey.empty() || RoundsPlayed() >= endRecordingRound) return;
  rj::Log::Info("[Reelcam] Start Recording");
  rj::SessionRecording().StartRecording(ApiKey);
  isRecording = true;
}

void SessionRecordingManager::CheckEndRound() {
  if (!isRecording) return;
  if (RoundsPlayed() < endRecordingRound) return;
  rj::Log::Info("[Reelcam] Stop Recording");
  rj::SessionRecording().StopRecording();
  // Later calls now return at once, and LogInfo() falls silent until Init() starts a new
  // recording.
  isRecording = false;
}

void SessionRecordingManager::LogInfo(LogType type) {
  const SessionRecordingManager* live = Instance();
  if (live == nullptr || !live->isRecording) return;
  const LogTypeInfo* info = Find(type);
  // A value outside the enumeration is named by its number.
  const std::string name = info ? std::string(info->name) : std::to_string(static_cast<std::int32_t>(type));
  rj::Log::Info("[Reelcam] Reelcam: " + name);
  // An unknown value such as 12 leaves its number in the debug log but sends no event, as it has
  // no text.
  if (info == nullptr) return;
  rj::SessionRecording().RecordEvent(info->text);
}

// Only jumps 1 to 4 have their own events; any other number is ignored.
void SessionRecordingManager::LogJumpStart(int jumpCount) {
  switch (jumpCount) {
    case 1:
      LogInfo(LogType::FirstJumpStart);
      break;
    case 2:
      LogInfo(LogType::SecondJumpStart);
      break;
    case 3:
      LogInfo(LogType::ThirdJumpStart);
      break;
    case 4:
      LogInfo(LogType::FourthJumpStart);
      break;
    default:
      break;
  }
}

void SessionRecordingManager::LogJumpEnd(int jumpCount) {
  switch (jumpCount) {
    case 1:
      LogInfo(LogType::FirstJumpEnd);
      break;
    case 2:
      LogInfo(LogType::SecondJumpEnd);
      break;
    case 3:
      LogInfo(LogType::ThirdJumpEnd);
      break;
    case 4:
      LogInfo(LogType::FourthJumpEnd);
      break;
    default:
      break;
  }
}
