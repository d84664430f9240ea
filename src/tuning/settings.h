#pragma once
// The publisher SDK's settings asset "KRSDKSettings": application ids, the
// attribution key, and where and how to reach the configuration server.

#include <optional>
#include <string>

namespace KRSDK {

class Settings {
 public:
  /// Loads the asset through the engine's settings-asset loader, then applies
  /// the run-time overrides. nullopt when the app carries no such asset (or it
  /// cannot be read).
  static std::optional<Settings> Load();

  /// Application id sent as `ai`.
  const std::string& GetAndroidID() const { return androidAppID; }
  const std::string& GetIOSID() const { return iOSAppID; }
  /// Key of the attribution SDK instance.
  const std::string& GetAttributionKey() const { return attributionKey; }
  /// Base address of the configuration server: scheme, host and optional port,
  /// without a trailing slash ("https://127.0.0.1:8443").
  const std::string& HostAddress() const { return hostAddress; }
  /// PEM bundle of the CAs to trust for the server; empty for the system's.
  const std::string& CaFile() const { return caFile; }
  /// Limit for connecting to the server, per try (milliseconds).
  int ConnectTimeoutMs() const { return connectTimeoutMs; }
  /// Limit for one whole transfer, per try (milliseconds).
  int TotalTimeoutMs() const { return totalTimeoutMs; }
  /// Limit for one fetch across all its tries (milliseconds).
  int FetchDeadlineMs() const { return fetchDeadlineMs; }
  /// Largest answer accepted (bytes).
  int MaxAnswerBytes() const { return maxAnswerBytes; }

  /// Replaces the asset's server address in every later Load (the apps'
  /// --config-server). Empty removes the override.
  static void OverrideHostAddress(std::string url);
  /// Replaces the asset's CA bundle in every later Load (the apps' --ca-file).
  /// Empty removes the override.
  static void OverrideCaFile(std::string path);
  /// Test support: removes both overrides.
  static void ClearOverridesForTests();

  std::string androidAppID;
  std::string iOSAppID;
  std::string attributionKey;
  std::string hostAddress;
  std::string caFile;
  int connectTimeoutMs = kDefaultConnectTimeoutMs;
  int totalTimeoutMs = kDefaultTotalTimeoutMs;
  int fetchDeadlineMs = kDefaultFetchDeadlineMs;
  int maxAnswerBytes = kDefaultMaxAnswerBytes;

  static constexpr int kDefaultConnectTimeoutMs = 2000;
  static constexpr int kDefaultTotalTimeoutMs = 3000;
  /// A launch sends at most two fetches, so it waits at most twice this
  /// (7 s on a first launch, 3.5 s later), with room for the set-up around them.
  static constexpr int kDefaultFetchDeadlineMs = 3500;
  /// Configuration answers are a few hundred bytes; 1 MiB leaves ample room.
  static constexpr int kDefaultMaxAnswerBytes = 1 << 20;
};

}  // namespace KRSDK
