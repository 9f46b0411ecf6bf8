# The browser build: the same floors (cmake/floors.cmake), the web front end (src/app/web_main.cpp), and a
# page with the assets, the baked navigation meshes and cut-down fonts preloaded into its
# file system. No libcurl (the probe goes through the browser's fetch), no threads, and no
# tests, benchmarks, fuzz targets or bake tool: those run natively.
set(P ${TARVOSH_WEB_PREFIX})
set(TARVOSH_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${TARVOSH_WEB_FLAGS})
# The coroutine types come from std::experimental here (cmake/web-compat/coroutine), and
# EM_ASM names its arguments $0, $1.
list(APPEND TARVOSH_WARNINGS -Wno-deprecated-experimental-coroutine
     -Wno-dollar-in-identifier-extension)

include(${CMAKE_SOURCE_DIR}/cmake/floors.cmake)
target_include_directories(tarvosh_platform SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web-compat
                           ${P}/include ${P}/include/SDL2 ${P}/include/fribidi
                           ${P}/include/bullet ${P}/include/recastnavigation)
# tinygltf is one header (Debian's libtinygltf-dev), the same text for WebAssembly: taken from
# the prefix when it is there, else from the host's package into the build folder.
if(EXISTS ${P}/include/tiny_gltf.h)
  set(TARVOSH_WEB_TINYGLTF ${P}/include)
else()
  find_file(TARVOSH_HOST_TINYGLTF tiny_gltf.h PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${TARVOSH_HOST_TINYGLTF} DESTINATION ${CMAKE_BINARY_DIR}/tinygltf)
  set(TARVOSH_WEB_TINYGLTF ${CMAKE_BINARY_DIR}/tinygltf)
endif()
target_include_directories(tarvosh_platform SYSTEM PRIVATE ${TARVOSH_WEB_TINYGLTF})

# Archives by full path: emscripten's own -lSDL2... would fetch its ports instead.
set(TARVOSH_WEB_LIBS
    ${P}/lib/libSDL2_ttf.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libharfbuzz.a ${P}/lib/libfreetype.a
    ${P}/lib/libSDL2.a ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a
    ${P}/lib/libfribidi.a ${P}/lib/libsqlite3.a
    ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a
    ${P}/lib/libDetourCrowd.a ${P}/lib/libDetour.a ${P}/lib/libRecast.a)
foreach(lib ${TARVOSH_WEB_LIBS})
  if(NOT EXISTS ${lib})
    message(FATAL_ERROR "${lib} is missing from the WebAssembly prefix; run scripts/web-deps")
  endif()
endforeach()

# The maps' navigation meshes are baked by the native build's tarvosh_bake (the same code,
# the same files); scripts/web-test and scripts/web-play build them first.
set(TARVOSH_NAVMESH_DIR ${CMAKE_SOURCE_DIR}/build/release/navmesh CACHE PATH
    "Baked navigation meshes to preload (the native build's navmesh/ folder)")
if(NOT IS_DIRECTORY ${TARVOSH_NAVMESH_DIR})
  message(FATAL_ERROR "No baked navigation meshes at ${TARVOSH_NAVMESH_DIR}: bake them with the "
                      "native build first (cmake --preset release && cmake --build --preset release "
                      "--target navmesh)")
endif()

# Fonts cut down to the characters the text tables and scenes use.
# Debian's python3 (its fonttools); another python3 on PATH may lack them.
find_program(TARVOSH_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(TARVOSH_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB TARVOSH_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/localization/tables/*.cpp
     ${CMAKE_SOURCE_DIR}/assets/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/templates/*.json)
add_custom_command(OUTPUT ${TARVOSH_WEB_FONTS}/.subset
  COMMAND ${TARVOSH_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/subset_fonts.py ${TARVOSH_WEB_FONTS}
          ${TARVOSH_TEXT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${TARVOSH_WEB_FONTS}/.subset
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/subset_fonts.py ${TARVOSH_TEXT_SOURCES}
  COMMENT "Cutting the fonts down to the game's characters"
  VERBATIM)
add_custom_target(web_fonts DEPENDS ${TARVOSH_WEB_FONTS}/.subset)

# SDL's audio needs these two JavaScript helpers; CMake would mangle the `$` on a command line.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.txt
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")

# What the menu does not need comes in a second package, fetched after the first frame: the
# maps' themes and the figures of the missions (the menu's genie stays in the first). A map
# waits for it on its loading screen (src/app/web_main.cpp).
set(TARVOSH_WEB_LATER sounds/theme_cave.ogg sounds/theme_castle.ogg sounds/theme_city.ogg
    sounds/theme_winter.ogg sounds/wind.ogg)
file(GLOB TARVOSH_WEB_LATER_FIGURES RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/figures/*.glb)
list(REMOVE_ITEM TARVOSH_WEB_LATER_FIGURES figures/genie.glb)
list(APPEND TARVOSH_WEB_LATER ${TARVOSH_WEB_LATER_FIGURES})
set(TARVOSH_WEB_LATER_EXCLUDES)
set(TARVOSH_WEB_LATER_ARGS)
set(TARVOSH_WEB_LATER_FILES)
foreach(f ${TARVOSH_WEB_LATER})
  list(APPEND TARVOSH_WEB_LATER_EXCLUDES "SHELL:--exclude-file */assets/${f}")
  list(APPEND TARVOSH_WEB_LATER_ARGS ${CMAKE_SOURCE_DIR}/assets/${f}@/assets/${f})
  list(APPEND TARVOSH_WEB_LATER_FILES ${CMAKE_SOURCE_DIR}/assets/${f})
endforeach()
find_file(TARVOSH_FILE_PACKAGER file_packager.py PATHS ${EMSCRIPTEN_ROOT_PATH}/tools
          /usr/share/emscripten/tools NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tarvosh_more.data ${CMAKE_BINARY_DIR}/tarvosh_more.js
  COMMAND ${TARVOSH_DEBIAN_PYTHON} ${TARVOSH_FILE_PACKAGER} tarvosh_more.data
          --preload ${TARVOSH_WEB_LATER_ARGS} --js-output=tarvosh_more.js
  DEPENDS ${TARVOSH_WEB_LATER_FILES}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "The second package: the maps' themes and the missions' figures"
  VERBATIM)
add_custom_target(web_later DEPENDS ${CMAKE_BINARY_DIR}/tarvosh_more.data)

add_executable(tarvosh ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
set_target_properties(tarvosh PROPERTIES SUFFIX ".js")
target_compile_options(tarvosh PRIVATE ${TARVOSH_WARNINGS})
target_link_libraries(tarvosh PRIVATE ${TARVOSH_LINK_front} ${TARVOSH_WEB_LIBS})
add_dependencies(tarvosh web_fonts)
target_link_options(tarvosh PRIVATE
  ${TARVOSH_WEB_FLAGS} -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sMINIFY_HTML=0 -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']" -sEXIT_RUNTIME=0
  "SHELL:@${CMAKE_BINARY_DIR}/library_funcs.txt"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TARVOSH_NAVMESH_DIR}@/assets/navmesh"
  "SHELL:--preload-file ${TARVOSH_WEB_FONTS}@/assets/fonts"
  "SHELL:--exclude-file *.subset" "SHELL:--exclude-file *.baked"
  ${TARVOSH_WEB_LATER_EXCLUDES})

# The icons are painted by the native build's tarvosh_icons, as the meshes are baked by it.
set(TARVOSH_ICON_DIR ${CMAKE_SOURCE_DIR}/build/release/icons CACHE PATH
    "The game's painted icons to serve (the native build's icons/ folder)")
# The folder to put on a host: build/web/site (cmake/web-stage.cmake says what is in it).
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_SOURCE_DIR}
          -DICONS=${TARVOSH_ICON_DIR} -DSITE=${CMAKE_BINARY_DIR}/site
          -P ${CMAKE_SOURCE_DIR}/cmake/web-stage.cmake
  DEPENDS tarvosh web_later ${CMAKE_SOURCE_DIR}/cmake/web-stage.cmake ${CMAKE_SOURCE_DIR}/src/app/web_page.html
          ${CMAKE_SOURCE_DIR}/src/app/web_worker.js ${CMAKE_SOURCE_DIR}/src/app/web_manifest.json
          ${CMAKE_SOURCE_DIR}/src/app/web_texts.json
  COMMENT "The site: hashed file names, the page, the offline worker, the manifest and icons"
  VERBATIM)
