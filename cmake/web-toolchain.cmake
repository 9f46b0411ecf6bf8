# The WebAssembly build (`cmake --preset web`): Debian's emscripten, and the prefix of
# libraries that scripts/web-deps builds from Debian's source packages.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript tools find their modules through NODE_PATH; Debian keeps them here.
set(TARVOSH_EMCC_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${TARVOSH_EMCC_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${TARVOSH_EMCC_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${TARVOSH_EMCC_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${TARVOSH_EMCC_ENV})
# The node on PATH may be newer than emscripten expects; its own fetch would shadow ours.
find_program(TARVOSH_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVOSH_NODE} --no-experimental-fetch)

# CMake has no whole-archive feature for Emscripten: the game's components register
# themselves from static initialisers, so the library goes in whole.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The prefix: as given (-DTARVOSH_WEB_PREFIX or the environment), else the one scripts/web-deps
# cached for the script as it is now. Its cache key is the script's own hash, found here the
# way the script finds it, so `cmake --preset web` alone works once the script has run.
set(TARVOSH_WEB_PREFIX "$ENV{TARVOSH_WEB_PREFIX}" CACHE PATH
    "The WebAssembly prefix scripts/web-deps printed (found in its cache when empty)")
if(TARVOSH_WEB_PREFIX STREQUAL "")
  file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../scripts/web-deps" TARVOSH_WEB_DEPS_HASH)
  string(SUBSTRING "${TARVOSH_WEB_DEPS_HASH}" 0 16 TARVOSH_WEB_DEPS_KEY)
  if(NOT "$ENV{TARVOSH_WEB_CACHE}" STREQUAL "")
    set(TARVOSH_WEB_CACHE_ROOT "$ENV{TARVOSH_WEB_CACHE}")
  elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(TARVOSH_WEB_CACHE_ROOT "$ENV{XDG_CACHE_HOME}/tarvosh-web")
  elseif(NOT "$ENV{HOME}" STREQUAL "")
    set(TARVOSH_WEB_CACHE_ROOT "$ENV{HOME}/.cache/tarvosh-web")
  else()
    set(TARVOSH_WEB_CACHE_ROOT "/tmp/.cache/tarvosh-web")
  endif()
  set(TARVOSH_WEB_CACHED "${TARVOSH_WEB_CACHE_ROOT}/${TARVOSH_WEB_DEPS_KEY}/prefix")
  if(NOT EXISTS "${TARVOSH_WEB_CACHED}/.complete")
    message(FATAL_ERROR "No WebAssembly prefix yet for this scripts/web-deps (looked in "
                        "${TARVOSH_WEB_CACHED}): run scripts/web-deps once, then this again")
  endif()
  set(TARVOSH_WEB_PREFIX "${TARVOSH_WEB_CACHED}")
endif()
if(NOT EXISTS "${TARVOSH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly prefix at '${TARVOSH_WEB_PREFIX}': run scripts/web-deps and "
                      "give its last line as TARVOSH_WEB_PREFIX, or leave it empty to use its cache")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TARVOSH_WEB_PREFIX})
