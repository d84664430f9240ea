#include "tuning/tuning_tables.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/process_state.h"
#include "tuning/dvr.h"

namespace {

struct Table {
  std::string name;
  std::function<void()> construct;
};

std::vector<Table> GameTables() {
  // Listed here rather than self-registered from dvr.cpp: a static initialiser
  // in a static library is dropped by the linker when nothing else refers to
  // its object file.
  return {Table{std::string(DVR::NAME), [] { DVR::ConstructAll(); }}};
}

std::vector<Table>& Tables() {
  static auto* tables = new std::vector<Table>(GameTables());
  return *tables;
}

}  // namespace

bool TuningTables::ConstructByName(std::string_view name) {
  for (const Table& table : Tables()) {
    if (table.name == name) {
      table.construct();
      return true;
    }
  }
  return false;
}

void TuningTables::Register(std::string name, std::function<void()> construct) {
  Unregister(name);
  Tables().push_back(Table{std::move(name), std::move(construct)});
}

void TuningTables::Unregister(std::string_view name) {
  std::erase_if(Tables(), [name](const Table& table) { return table.name == name; });
}

void TuningTables::ResetForTests() { Tables() = GameTables(); }

namespace {
[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset(&TuningTables::ResetForTests);
}  // namespace
