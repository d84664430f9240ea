#pragma once
// Fixed values of the publisher SDK's configuration fetch.

#include <string_view>

namespace KRSDK {

struct Constants {
  static constexpr std::string_view PRODUCT_NAME = "KRSDK";
  static constexpr std::string_view VERSION = "1.0";

  // Query parameter names and the answer's field names.
  static constexpr std::string_view CONF_VERSION_FIELD = "cv";
  static constexpr std::string_view APPLICATION_ID_FIELD = "ai";
  static constexpr std::string_view DEVICE_ID_FIELD = "di";
  static constexpr std::string_view USER_AGENT_FIELD = "ua";
  static constexpr std::string_view RESULT_FIELD = "res";
  static constexpr std::string_view CONF_VERSION_VALUE = "V2";
  static constexpr std::string_view S_ID = "s_id";

  /// Base address of the configuration server used when the settings asset
  /// names none (scheme, host and port; the asset's `hostAddress` replaces it).
  static constexpr std::string_view HOST_ADDRESS = "https://127.0.0.1:8443";
  static constexpr std::string_view FIRST_TIME_APP_OPEN_REQUEST = "krappfirsttime";
  static constexpr std::string_view EVERY_TIME_APP_OPEN_REQUEST = "krappeverytime";
  /// Transfers tried per request before it counts as a network failure.
  static constexpr int TRIES_BEFORE_ABORTING = 3;
  /// Resource name of the settings asset.
  static constexpr std::string_view SETTINGS_PATH = "KRSDKSettings";

  /// Request paths and queries, appended to the server's base address:
  /// {0} = application id, {1} = device id.
  static constexpr std::string_view FIRST_TIME_APP_OPEN_URL = "/krappfirsttime?cv=V2&ai={0}&di={1}";
  static constexpr std::string_view EVERYTIME_TIME_APP_OPEN_URL = "/krappeverytime?cv=V2&ai={0}&di={1}";
};

}  // namespace KRSDK
