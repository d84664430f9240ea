#include "platform/store/preference_store.h"

#include <utility>

#include "platform/store/memory_preference_store.h"

namespace rj {
namespace {

std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
  return store;
}

}  // namespace

PreferenceStore& Prefs() { return *Installed(); }

void SetPrefs(std::unique_ptr<PreferenceStore> store) {
  Installed() = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
}

}  // namespace rj
