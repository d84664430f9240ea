#pragma once
// Tuning tables by name. The launch sequence finds the game's table ("DVR")
// here and forces the construction of all its variables before it restores
// stored values.

#include <functional>
#include <string>
#include <string_view>

class TuningTables {
 public:
  /// Constructs every variable of the table named `name` (exact match) and
  /// returns true, or returns false when no table has that name.
  static bool ConstructByName(std::string_view name);
  /// Adds or replaces the table `name`; `construct` must construct all of its
  /// variables and be safe to call more than once.
  static void Register(std::string name, std::function<void()> construct);
  /// Removes the table `name` (tests use it to model a game without a table).
  static void Unregister(std::string_view name);
  /// Test support: back to the game's own tables only.
  static void ResetForTests();
};
