/*
 * Ignores the callback it is given and returns at once.
 */
#include "ads/attribution_impression_bridge.h"

void AttributionImpressionBridge::ListenForImpressions(const std::function<void(const std::string&)>&) {}
