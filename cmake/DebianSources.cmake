# Libraries compiled from the sources of their Debian packages, unpacked into
# RAMPJET_DEPS_DIR by scripts/sources.sh: Bullet for the native build when
# RAMPJET_BULLET_FROM_SOURCE is on, and everything the web build compiles.
set(RAMPJET_DEPS_DIR "${PROJECT_SOURCE_DIR}/build-deps" CACHE PATH
  "Unpacked Debian source packages (scripts/sources.sh prepares it)")

# Sets VAR to the one folder in RAMPJET_DEPS_DIR matching PATTERN (e.g. "bullet-*").
function(rampjet_source_package_dir var pattern)
  file(GLOB _found LIST_DIRECTORIES true "${RAMPJET_DEPS_DIR}/${pattern}")
  list(FILTER _found EXCLUDE REGEX "\\.(tar|dsc|xz|gz)")
  list(LENGTH _found _n)
  if(NOT _n EQUAL 1)
    message(FATAL_ERROR "expected one ${pattern} in ${RAMPJET_DEPS_DIR} (scripts/sources.sh unpacks it), found: ${_found}")
  endif()
  set(${var} "${_found}" PARENT_SCOPE)
endfunction()

# Bullet's three core libraries (LinearMath, BulletCollision, BulletDynamics)
# as one static library, through the source package's unity sources, under the
# target name the installed package's pkg-config module has (PkgConfig::BULLET).
# Its headers are the source package's own, the same as the installed ones.
# With RAMPJET_BULLET_LTO, Bullet and the physics layer that calls it are
# optimised together at link time.
function(rampjet_bullet_from_source)
  rampjet_source_package_dir(_bullet "bullet-*")
  add_library(rampjet_bullet STATIC
    ${_bullet}/src/btLinearMathAll.cpp
    ${_bullet}/src/btBulletCollisionAll.cpp
    ${_bullet}/src/btBulletDynamicsAll.cpp)
  target_include_directories(rampjet_bullet SYSTEM PUBLIC ${_bullet}/src)
  target_compile_options(rampjet_bullet PRIVATE -w)
  if(RAMPJET_BULLET_LTO)
    set_target_properties(rampjet_bullet PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
    # rampjet_physics is defined later (src/platform/physics): set once the tree is read.
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
      set_target_properties rampjet_physics PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
  add_library(PkgConfig::BULLET INTERFACE IMPORTED)
  set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_LINK_LIBRARIES rampjet_bullet)
endfunction()
