# The floors of the code, one static library each, linked downwards only:
#
#   tarvosh_platform   src/platform/   the engine layer; knows no game
#   tarvosh_game       src/state/ src/localization/ src/mission/ src/menus/ src/codes/ src/ads/
#                      src/onfoot/ src/carpet/ src/feedback/          -> tarvosh_platform
#   tarvosh_harness    src/harness/    play scripts, bot, recorder, options -> tarvosh_game
#   tarvosh_front      src/app/ (all but the programs' main files): the start-up both
#                      programs call, the window's frames, the desktop's window loop -> tarvosh_harness
#
# Every floor sees only its own folders and the floors below it: its include root is a folder
# in the build tree holding links to just those source folders, so `#include "state/..."` from
# a platform file finds no such file and the build stops there. Inside a floor,
# tests/layout_check.py keeps the order between its folders.
#
# The caller links the outside libraries to tarvosh_platform and makes the programs.

set(TARVOSH_PLATFORM_FOLDERS platform)
set(TARVOSH_GAME_FOLDERS state localization mission menus codes ads onfoot carpet feedback)
set(TARVOSH_HARNESS_FOLDERS harness)
set(TARVOSH_FRONT_FOLDERS app)

# A folder of src/ that no floor names would be built by none: say where it stands.
file(GLOB tarvosh_src_entries RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
foreach(entry ${tarvosh_src_entries})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${entry})
    list(FIND TARVOSH_PLATFORM_FOLDERS ${entry} in_platform)
    list(FIND TARVOSH_GAME_FOLDERS ${entry} in_game)
    list(FIND TARVOSH_HARNESS_FOLDERS ${entry} in_harness)
    list(FIND TARVOSH_FRONT_FOLDERS ${entry} in_front)
    if(in_platform EQUAL -1 AND in_game EQUAL -1 AND in_harness EQUAL -1 AND in_front EQUAL -1)
      message(FATAL_ERROR "src/${entry}/ belongs to no floor: add it to a list in cmake/floors.cmake")
    endif()
  endif()
endforeach()

# tarvosh_floor(NAME FOLDERS... [EXCLUDE regex]): the library, its include root and sources.
function(tarvosh_floor name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "FOLDERS")
  set(root ${CMAKE_BINARY_DIR}/floors/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources)
  foreach(folder ${arg_FOLDERS})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_compile_options(${name} PRIVATE ${TARVOSH_WARNINGS})
endfunction()

# The programs' own main files are not part of the library, nor is the desktop's window loop
# part of the browser's. Nor is the PNG writer: a page takes no screenshots, and the browser's
# library prefix has no libpng.
if(EMSCRIPTEN)
  set(platform_exclude "/src/platform/render/png\\.cpp$")
  set(front_exclude "/src/app/(main|web_main|front_end)\\.cpp$")
else()
  set(platform_exclude "")
  set(front_exclude "/src/app/(main|web_main)\\.cpp$")
endif()
tarvosh_floor(tarvosh_platform FOLDERS ${TARVOSH_PLATFORM_FOLDERS} EXCLUDE "${platform_exclude}")
target_compile_definitions(tarvosh_platform PUBLIC TARVOSH_VERSION="${PROJECT_VERSION}")
if(TARVOSH_PREFS_SYNC)
  target_compile_definitions(tarvosh_platform PRIVATE TARVOSH_PREFS_SYNC)
endif()

tarvosh_floor(tarvosh_game FOLDERS ${TARVOSH_GAME_FOLDERS})
target_link_libraries(tarvosh_game PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_platform>")

tarvosh_floor(tarvosh_harness FOLDERS ${TARVOSH_HARNESS_FOLDERS})
target_link_libraries(tarvosh_harness PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_game>")

tarvosh_floor(tarvosh_front FOLDERS ${TARVOSH_FRONT_FOLDERS} EXCLUDE "${front_exclude}")
target_link_libraries(tarvosh_front PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_harness>")

# Components and subsystems register themselves from static initialisers, so every object file
# of the floors must reach a program's link: each floor takes the one below whole, and a program
# takes its top floor whole with TARVOSH_LINK(floor). The engine steps its subsystems in the order
# they declare (platform/core/engine.h), not in link order.
set(TARVOSH_LINK_platform "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_platform>")
set(TARVOSH_LINK_game "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_game>")
set(TARVOSH_LINK_harness "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_harness>")
set(TARVOSH_LINK_front "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvosh_front>")
