// Feeds arbitrary bytes to the store-rating state file reader, as a damaged
// or foreign "/persistentDataPlayer.dat" could hold them. Besides not
// crashing, a file read as sound must write back as the same record, and
// whatever was read must survive a write and a second read unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/persistent_data.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

bool Same(const PersistentData& a, const PersistentData& b) {
  return a.isFirstSession == b.isFirstSession && a.likePopup == b.likePopup &&
         a.declinedRateGame == b.declinedRateGame && a.rateGame == b.rateGame &&
         a.enabledSystem == b.enabledSystem && a.levelCounter == b.levelCounter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PersistentDataReadResult read = ReadPersistentData(bytes);
  Check(read.ok() || !read.error.empty(), "damage without a reason");

  PersistentData record;
  read.ApplyTo(record);
  const std::string written = record.Serialize();
  const PersistentDataReadResult again = ReadPersistentData(written);
  Check(again.ok(), "a written record does not read as sound");
  PersistentData reread;
  again.ApplyTo(reread);
  Check(Same(record, reread), "a written record reads back differently");
  if (read.ok()) {
    Check(read.isFirstSession && read.likePopup && read.declinedRateGame && read.rateGame &&
              read.enabledSystem && read.levelCounter,
          "a sound file lacks a member");
  }
  return 0;
}
