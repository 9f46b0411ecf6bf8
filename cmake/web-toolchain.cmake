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

set(TARVOSH_WEB_PREFIX "$ENV{TARVOSH_WEB_PREFIX}" CACHE PATH
    "The WebAssembly prefix scripts/web-deps printed")
if(NOT EXISTS "${TARVOSH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly prefix at '${TARVOSH_WEB_PREFIX}': run scripts/web-deps and "
                      "give its last line as TARVOSH_WEB_PREFIX (scripts/web-test does both)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TARVOSH_WEB_PREFIX})
