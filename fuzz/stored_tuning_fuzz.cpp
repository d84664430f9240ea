// Feeds arbitrary texts to the launch's restore of stored tuning values, as an
// older build, a damaged store or a hand-edited file could leave them under
// the "DV_" keys. The input is split at newlines; the n-th piece is stored
// under the n-th variable of the table (integers first, then doubles). Besides
// not crashing, every variable must afterwards hold a value within its range:
// its default or the stored text's value.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/text/parse.h"
#include "tuning/dvr.h"

namespace {

template <typename T>
void CheckInRange(const char* kind) {
  for (const auto& [name, variable] : DynamicVariable<T>::dynamicVariables().Entries()) {
    if (!variable->Range().Contains(*variable)) {
      std::fprintf(stderr, "%s variable %s holds %s, outside its range\n", kind, name.c_str(),
                   variable->ToString().c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    rj::Log::SetEcho(false);
    return true;
  }();
  (void)once;
  rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
  DVR::ResetForTests();
  DVR::ConstructAll();

  std::vector<std::string> keys;
  for (const auto& entry : DynamicVariable<int64_t>::dynamicVariables().Entries())
    keys.push_back(DynamicVariable<int64_t>::SaveKey(entry.first));
  for (const auto& entry : DynamicVariable<double>::dynamicVariables().Entries())
    keys.push_back(DynamicVariable<double>::SaveKey(entry.first));

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t k = 0; k < keys.size() && !rest.empty(); ++k) {
    const std::size_t end = rest.find('\n');
    rj::Prefs().SetString(keys[k], rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }

  DynamicVariable<int64_t>::RestoreAll([](std::string_view text) { return rj::ParseInt64(text); });
  DynamicVariable<double>::RestoreAll([](std::string_view text) { return rj::ParseDouble(text); });
  CheckInRange<int64_t>("integer");
  CheckInRange<double>("double");
  return 0;
}
