# The web build's third-party libraries, compiled for WebAssembly from the
# sources of their Debian packages (scripts/web.sh unpacks them into
# RAMPJET_DEPS_DIR). They are given the target names the native build
# finds, so the platform libraries link them the same way. ICU, libcurl and
# SQLite have browser counterparts instead (src/platform/*/browser/).
if(NOT IS_DIRECTORY "${RAMPJET_DEPS_DIR}")
  message(FATAL_ERROR "RAMPJET_DEPS_DIR must name the unpacked library sources (scripts/web.sh prepares it)")
endif()
set(RAMPJET_DESKTOP OFF CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)

rampjet_source_package_dir(_imgui "imgui-*")
rampjet_source_package_dir(_pugixml "pugixml-*")

# The runtime catches what components throw (as the native build does), so
# exceptions are compiled in rather than left to abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Standard headers the toolchain's libc++ lacks.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)
# clang 14 finds the coroutine types through std::experimental and says so once per file.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Threads: the web build has none (the browser's fetch replaces the worker).
add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet: its three core libraries, as the native build compiles them from source.
rampjet_bullet_from_source()

add_library(rampjet_web_pugixml STATIC ${_pugixml}/src/pugixml.cpp)
target_include_directories(rampjet_web_pugixml SYSTEM PUBLIC ${_pugixml}/src)
add_library(pugixml::pugixml INTERFACE IMPORTED)
set_target_properties(pugixml::pugixml PROPERTIES INTERFACE_LINK_LIBRARIES rampjet_web_pugixml)

# nlohmann/json is header-only: its Debian headers serve as they are. They are
# reached through a folder holding only them, so no other host header is seen.
set(_json_inc "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_json_inc}")
file(CREATE_LINK /usr/include/nlohmann "${_json_inc}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_json_inc}")

# stb_truetype (the UI font's advances) is header-only too, from Debian's
# libstb-dev; it is included by its bare name, as pkg-config's flags give it.
set(_stb_inc "${CMAKE_BINARY_DIR}/web-include-stb")
if(NOT EXISTS /usr/include/stb/stb_truetype.h)
  message(FATAL_ERROR "/usr/include/stb/stb_truetype.h is missing (Debian's libstb-dev)")
endif()
file(MAKE_DIRECTORY "${_stb_inc}")
file(CREATE_LINK /usr/include/stb/stb_truetype.h "${_stb_inc}/stb_truetype.h" SYMBOLIC)
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_stb_inc}")

# Dear ImGui with its OpenGL 3 backend on WebGL 2 (OpenGL ES 3).
add_library(rampjet_web_imgui STATIC
  ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp ${_imgui}/imgui_widgets.cpp
  ${_imgui}/backends/imgui_impl_opengl3.cpp)
target_include_directories(rampjet_web_imgui SYSTEM PUBLIC ${_imgui} ${_imgui}/backends)
target_compile_definitions(rampjet_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3 IMGUI_DISABLE_DEMO_WINDOWS)
target_compile_options(rampjet_web_imgui PRIVATE -w)
