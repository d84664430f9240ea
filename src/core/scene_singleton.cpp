#include "core/scene_singleton.h"

#include "platform/engine/type_name.h"

namespace core_detail {

std::string TypeName(const std::type_info& type) {
  std::string name = rj::TypeName(type);
  // Objects are named after the type itself, without its namespace.
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace core_detail
