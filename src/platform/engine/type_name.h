#pragma once
// Readable names of C++ types, as objects and inspectors show them.

#include <string>
#include <typeinfo>

namespace rj {

/// The type's full name as written in source (namespaces and template arguments included); the
/// compiler's mangled name when it cannot be demangled.
std::string TypeName(const std::type_info& type);

}  // namespace rj
