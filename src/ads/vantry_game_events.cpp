/*
 * Forwards progression, design and resource events to the game-analytics service and keeps no
 * state of its own. Each sender picks an enum value or builds an event id and makes a single
 * service call. The senders do not check that InitialiseAnalytics() has run, so that order is up
 * to the caller.
 */
#include "ads/vantry_game_events.h"

#include <string>

#include "platform/sdk/game_analytics.h"

namespace {

// The colon is added only once id holds text, so an empty first part leaves no colon but a later
// empty one does: "shop", "", "buy" gives "shop::buy", while "", "buy" gives "buy".
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string id;
  for (std::string_view part : parts) {
    if (!id.empty()) id += ':';
    id += part;
  }
  return id;
}

}  // namespace

// False leaves the service as it is: it is not started here, but one already running is not
// stopped either, and the senders below do not look at this choice.
void VantryGameEvents::InitialiseAnalytics(bool analyticsOn) {
  if (analyticsOn) rj::GameAnalytics().Initialize();
}

void VantryGameEvents::StartEvent(std::string_view eventName) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Start, eventName);
}
// A missing score is passed as no score at all, not as 0, hence the separate overloads.
void VantryGameEvents::StartEvent(std::string_view eventName, int score) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Start, eventName, score);
}
void VantryGameEvents::CompleteEvent(std::string_view eventName) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Complete, eventName);
}
void VantryGameEvents::CompleteEvent(std::string_view eventName, int score) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Complete, eventName, score);
}
void VantryGameEvents::FailEvent(std::string_view eventName) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Fail, eventName);
}
void VantryGameEvents::FailEvent(std::string_view eventName, int score) {
  rj::GameAnalytics().AddProgressionEvent(rj::ProgressionStatus::Fail, eventName, score);
}

void VantryGameEvents::CustomEvents(std::string_view category) { rj::GameAnalytics().AddDesignEvent(category); }
void VantryGameEvents::CustomEvents(std::string_view category, float eventValue) {
  rj::GameAnalytics().AddDesignEvent(category, eventValue);
}
void VantryGameEvents::CustomEvents(std::string_view category, std::string_view subcategory) {
  // The joined string is a temporary that lives until the call has returned.
  rj::GameAnalytics().AddDesignEvent(Join({category, subcategory}));
}
void VantryGameEvents::CustomEvents(std::string_view category, std::string_view subcategory, float eventValue) {
  rj::GameAnalytics().AddDesignEvent(Join({category, subcategory}), eventValue);
}
void VantryGameEvents::CustomEvents(std::string_view category, std::string_view subcategory,
                                    std::string_view outcome) {
  rj::GameAnalytics().AddDesignEvent(Join({category, subcategory, outcome}));
}
void VantryGameEvents::CustomEvents(std::string_view category, std::string_view subcategory, std::string_view outcome,
                                    float eventValue) {
  rj::GameAnalytics().AddDesignEvent(Join({category, subcategory, outcome}), eventValue);
}

// The direction rests on the enum alone, Sink here and Source below; amount is forwarded
// unchanged, with no sign flip.
void VantryGameEvents::ResourceSpendEvents(std::string_view currency, float amount, std::string_view itemType,
                                           std::string_view itemId) {
  rj::GameAnalytics().AddResourceEvent(rj::ResourceFlow::Sink, currency, amount, itemType, itemId);
}
void VantryGameEvents::ResourceGainEvents(std::string_view currency, float amount, std::string_view itemType,
                                          std::string_view itemId) {
  rj::GameAnalytics().AddResourceEvent(rj::ResourceFlow::Source, currency, amount, itemType, itemId);
}
