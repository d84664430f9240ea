#pragma once
// AttributionImpressionBridge: the place where ad impressions would be handed
// to the attribution SDK. It does nothing.

#include <functional>
#include <string>

class AttributionImpressionBridge {
 public:
  /// Does nothing; `callback` is never called.
  static void ListenForImpressions(const std::function<void(const std::string&)>& callback);
};
