#pragma once
// VantryGameEvents: thin wrappers of the publisher SDK over the game-analytics SDK.

#include <string_view>

class VantryGameEvents {
 public:
  /// Initialises the game-analytics SDK, only when `analyticsOn`.
  static void InitialiseAnalytics(bool analyticsOn);

  /// Progression events (start, complete, fail) with an optional score.
  static void StartEvent(std::string_view eventName);
  static void StartEvent(std::string_view eventName, int score);
  static void CompleteEvent(std::string_view eventName);
  static void CompleteEvent(std::string_view eventName, int score);
  static void FailEvent(std::string_view eventName);
  static void FailEvent(std::string_view eventName, int score);

  /// A design event whose id is the given parts joined with ':', with the value when given.
  static void CustomEvents(std::string_view category);
  static void CustomEvents(std::string_view category, float eventValue);
  static void CustomEvents(std::string_view category, std::string_view subcategory);
  static void CustomEvents(std::string_view category, std::string_view subcategory, float eventValue);
  static void CustomEvents(std::string_view category, std::string_view subcategory, std::string_view outcome);
  static void CustomEvents(std::string_view category, std::string_view subcategory, std::string_view outcome,
                           float eventValue);

  /// Resource events: currency spent (sink) or gained (source) for an item.
  static void ResourceSpendEvents(std::string_view currency, float amount, std::string_view itemType,
                                  std::string_view itemId);
  static void ResourceGainEvents(std::string_view currency, float amount, std::string_view itemType,
                                 std::string_view itemId);
};
