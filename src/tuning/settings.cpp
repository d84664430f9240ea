/*
 * Builds a Settings value in layers: the asset's entries with their fallbacks, then the run-time
 * overrides, then a trim of the server address. The overrides sit in one process-wide object that
 * the setters write and Load only reads. A setter therefore affects later loads and leaves
 * Settings already returned unchanged.
 */
#include "tuning/settings.h"

#include <utility>

#include "platform/engine/process_state.h"
#include "platform/engine/resources.h"
#include "tuning/constants.h"

namespace KRSDK {
namespace {

struct Overrides {
  std::string hostAddress;
  std::string caFile;
};

// Created on first use, so a setter called during static initialisation already finds it
// constructed.
Overrides& RunTimeOverrides() {
  static Overrides overrides;
  return overrides;
}

// Trims repeated slashes too: "host//" becomes "host", and a text of slashes alone ends up empty.
std::string WithoutTrailingSlashes(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

int PositiveOr(int value, int fallback) { return value > 0 ? value : fallback; }

}  // namespace

std::optional<Settings> Settings::Load() {
  const rj::SettingsAsset asset = rj::Resources::LoadSettings(Constants::SETTINGS_PATH);
  // The loader has already logged why an asset is missing or unreadable.
  if (asset.empty()) return std::nullopt;

  Settings settings;
  settings.androidAppID = asset.GetString("androidAppID");
  settings.iOSAppID = asset.GetString("iOSAppID");
  settings.attributionKey = asset.GetString("attributionKey");
  settings.hostAddress = asset.GetString("hostAddress", Constants::HOST_ADDRESS);
  settings.caFile = asset.GetString("caFile");
  // A zero or negative limit would mean "wait for ever"; a silent server must
  // not be able to hold the launch that long.
  settings.connectTimeoutMs =
      PositiveOr(asset.GetInt("connectTimeoutMs", kDefaultConnectTimeoutMs), kDefaultConnectTimeoutMs);
  settings.totalTimeoutMs =
      PositiveOr(asset.GetInt("totalTimeoutMs", kDefaultTotalTimeoutMs), kDefaultTotalTimeoutMs);
  settings.fetchDeadlineMs =
      PositiveOr(asset.GetInt("fetchDeadlineMs", kDefaultFetchDeadlineMs), kDefaultFetchDeadlineMs);
  settings.maxAnswerBytes =
      PositiveOr(asset.GetInt("maxAnswerBytes", kDefaultMaxAnswerBytes), kDefaultMaxAnswerBytes);

  const Overrides& overrides = RunTimeOverrides();
  // An empty override means none is set, so it cannot blank the asset's value.
  if (!overrides.hostAddress.empty()) settings.hostAddress = overrides.hostAddress;
  if (!overrides.caFile.empty()) settings.caFile = overrides.caFile;
  // Trimmed last, so an address from the asset, the default or an override gets the same
  // treatment.
  settings.hostAddress = WithoutTrailingSlashes(std::move(settings.hostAddress));
  return settings;
}

void Settings::OverrideHostAddress(std::string url) { RunTimeOverrides().hostAddress = std::move(url); }

void Settings::OverrideCaFile(std::string path) { RunTimeOverrides().caFile = std::move(path); }

void Settings::ClearOverridesForTests() { RunTimeOverrides() = Overrides{}; }

namespace {
// Exists only for its initialiser, which registers the reset before main runs.
[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset(&Settings::ClearOverridesForTests);
}  // namespace

}  // namespace KRSDK
