# The browser build's libraries: static wasm builds in the prefix that scripts/setup-web makes
# (BR_WEB_PREFIX), under the same target names the desktop build gets from its packages, so the
# rest of the build does not tell the two apart.
if(NOT BR_WEB_PREFIX)
  message(FATAL_ERROR "BR_WEB_PREFIX is not set: run scripts/build-web (it runs scripts/setup-web)")
endif()

function(br_web_library target)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${BR_WEB_PREFIX}/include)
  set(paths)
  foreach(l ${L_LIBS})
    list(APPEND paths ${BR_WEB_PREFIX}/lib/lib${l}.a)
  endforeach()
  if(paths)
    target_link_libraries(${target} INTERFACE ${paths})
  endif()
endfunction()

br_web_library(SDL2::SDL2 LIBS SDL2)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${BR_WEB_PREFIX}/include/SDL2)
br_web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer)
# SQLite built for size (scripts/setup-web), in a folder of its own.
add_library(SQLite::SQLite3 INTERFACE IMPORTED GLOBAL)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${BR_WEB_PREFIX}/sqlite-small/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${BR_WEB_PREFIX}/sqlite-small/lib/libsqlite3.a)
br_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BR_WEB_PREFIX}/include/bullet)
set(BULLET_INCLUDE_DIRS ${BR_WEB_PREFIX}/include/bullet)
# WebGL 2 through the browser's own GL library: no loader.
br_web_library(PkgConfig::EPOXY)
br_web_library(glm::glm)
br_web_library(nlohmann_json::nlohmann_json)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(BR_STB_INCLUDE ${BR_WEB_PREFIX}/include/stb)
# GoogleTest for the test programs that run under node (built from Debian's googletest sources,
# with the game's kind of exceptions).
set(BR_WEB_GTEST ${BR_WEB_PREFIX}/googletest-wasm-exceptions)
foreach(l gtest gmock gtest_main)
  add_library(GTest::${l} INTERFACE IMPORTED GLOBAL)
  target_include_directories(GTest::${l} SYSTEM INTERFACE ${BR_WEB_GTEST}/include)
  target_link_libraries(GTest::${l} INTERFACE ${BR_WEB_GTEST}/lib/lib${l}.a)
endforeach()
target_link_libraries(GTest::gmock INTERFACE GTest::gtest)
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)

# C++ exceptions on: the level loader reports a bad field by throwing, and nlohmann-json throws
# on a broken file. (Without them a throw aborts the page.) WebAssembly's own exceptions: a call
# that may throw costs nothing extra, where the JS way wraps every one in a JS call.
set(BR_WEB_EXCEPTIONS -fwasm-exceptions CACHE STRING "The browser build's exception flag")
add_compile_options(${BR_WEB_EXCEPTIONS})
add_link_options(${BR_WEB_EXCEPTIONS})
