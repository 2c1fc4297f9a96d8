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
br_web_library(SQLite::SQLite3 LIBS sqlite3)
br_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BR_WEB_PREFIX}/include/bullet)
set(BULLET_INCLUDE_DIRS ${BR_WEB_PREFIX}/include/bullet)
# WebGL 2 through the browser's own GL library: no loader.
br_web_library(PkgConfig::EPOXY)
br_web_library(glm::glm)
br_web_library(nlohmann_json::nlohmann_json)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(BR_STB_INCLUDE ${BR_WEB_PREFIX}/include/stb)
# GoogleTest for the test programs that run under node (built from Debian's googletest sources).
br_web_library(GTest::gtest LIBS gtest)
br_web_library(GTest::gmock LIBS gmock)
target_link_libraries(GTest::gmock INTERFACE GTest::gtest)
br_web_library(GTest::gtest_main LIBS gtest_main)
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)

# C++ exceptions on: the level loader reports a bad field by throwing, and nlohmann-json throws
# on a broken file. (Without them a throw aborts the page.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
