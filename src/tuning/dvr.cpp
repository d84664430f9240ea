#include "tuning/dvr.h"

#include "platform/engine/process_state.h"

namespace {

std::unique_ptr<DvrVariables>& Table() {
  // Never destroyed at exit: game code may read a value from a static
  // destructor, and the registries it is listed in are never destroyed either.
  static auto* table = new std::unique_ptr<DvrVariables>();
  return *table;
}

[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset(&DVR::ResetForTests);

}  // namespace

DvrVariables& DVR::Variables() {
  std::unique_ptr<DvrVariables>& table = Table();
  if (!table) table = std::make_unique<DvrVariables>();
  return *table;
}

bool DVR::IsConstructed() { return Table() != nullptr; }

void DVR::ResetForTests() {
  Table().reset();
  ClearDynamicVariableRegistriesForTests();
}
