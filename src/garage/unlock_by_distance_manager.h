#pragma once
// UnlockByDistanceManager: the menu that lists which items belong to which
// distance. The table is content only: reaching a distance unlocks nothing.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class Image;
}  // namespace rj

class UnlockByDistanceManager : public rj::Component {
 public:
  /// Kind of a table row. Not the order of the garage's tabs or tiles.
  enum class UnlockType : std::int32_t { CHARACTER = 0, SOAPBOX = 1, PARTICLE = 2, CASH = 3 };

  /// One row of the table.
  struct UnlockData {
    /// Distance of the row, metres.
    std::int32_t score = 0;
    UnlockType type = UnlockType::CHARACTER;
    /// Item id, or cash amount for CASH.
    std::int32_t value = 0;
    rj::Handle<rj::Image> lockedIcon;
    rj::Handle<rj::Image> unlockedIcon;
  };

  /// The table (set with the scene).
  std::vector<UnlockData> unlockableItens;
  /// The menu showing the table (set with the scene).
  rj::Handle<rj::GameObject> unlockByDistanceContainer;
  /// Index into the table.
  std::int32_t lastUnlockedItem = 0;

  /// Show / hide the menu; for buttons wired with the scene.
  void OpenDistanceMenu();
  void CloseDistanceMenu();

  /// The menu starts closed at every scene load.
  void Start() override;
};
