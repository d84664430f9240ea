// Feeds arbitrary bytes to the configuration answer handler, as a server (or
// whoever answers in its place) could send them. Besides not crashing or
// tripping the sanitizers, the handler must return a group id for every input
// and leave every tuning variable readable.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"
#include "tuning/json_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    rj::Log::SetEcho(false);
    rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
    return true;
  }();
  (void)once;
  DVR::ResetForTests();
  DVR::ConstructAll();
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string id = KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables(answer);
  if (id.empty()) {
    std::fprintf(stderr, "no group id for: %.*s\n", static_cast<int>(size), answer.data());
    std::abort();
  }
  // Every variable still reads (a wrong registry or a broken value would trip here).
  volatile double sink = static_cast<double>(DVR::GRAVITY) + static_cast<double>(DVR::DRAG) +
                         static_cast<double>(DVR::FIRST_AD_JUMPS);
  (void)sink;
  return 0;
}
