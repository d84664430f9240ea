// Feeds arbitrary bytes to the configuration answer handler, as a server (or
// whoever answers in its place) could send them. Besides not crashing or
// tripping the sanitizers, the handler must return either "000" (no group id
// read) or the text of an "s_id" member of the answer's "res" object (which
// may be empty), and leave every tuning variable within its valid range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/net/json_reader.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"
#include "tuning/json_utils.h"

namespace {

// Whether `id` is the text of one of the "s_id" members of the answer's "res".
bool IsGroupIdOf(std::string_view answer, const std::string& id) {
  const std::optional<rj::JsonValue> document = rj::ParseJson(answer, nullptr);
  if (!document || !document->IsObject()) return false;
  const rj::JsonValue* res = document->Find("res");
  if (res == nullptr || !res->IsObject()) return false;
  for (const auto& [name, value] : res->Members()) {
    if (name == "s_id" && value.IsString() && value.StringValue() == id) return true;
  }
  return false;
}

template <typename T>
void CheckInRange() {
  for (const auto& [name, variable] : DynamicVariable<T>::dynamicVariables().Entries()) {
    if (!variable->Range().Contains(*variable)) {
      std::fprintf(stderr, "variable %s holds %s, outside its range\n", name.c_str(), variable->ToString().c_str());
      std::abort();
    }
  }
}

}  // namespace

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
  if (id != "000" && !IsGroupIdOf(answer, id)) {
    std::fprintf(stderr, "group id \"%s\" not in: %.*s\n", id.c_str(), static_cast<int>(size), answer.data());
    std::abort();
  }
  // Every variable still holds a value within its range, whatever was sent.
  CheckInRange<int64_t>();
  CheckInRange<double>();
  return 0;
}
