#include "core/scene_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core_detail {

std::string TypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Objects are named after the type itself, without its namespace.
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace core_detail
