# The site a static host serves, made from the browser build's output after every link:
# the script, module and data under names that carry their content's hash (so a host may
# cache them for ever), the page and the offline worker naming those files, the manifest,
# and the icons painted by the native build. Run as
#   cmake -DBUILD=<web build dir> -DSRC=<source dir> -DICONS=<icon dir> -DSITE=<out> -P web-stage.cmake
foreach(var BUILD SRC ICONS SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web-stage: ${var} is not set")
  endif()
endforeach()
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  if(NOT EXISTS ${ICONS}/${icon})
    message(FATAL_ERROR "web-stage: ${ICONS}/${icon} is missing (the native build paints it: "
                        "cmake --build --preset release --target app_icons)")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SITE})
set(TARVOSH_THEME_COLOR "#1d1a2e")
set(TARVOSH_BACKGROUND_COLOR "#0c0b12")
set(kept index.html sw.js manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png)
set(build_key "")
foreach(ext js wasm data)
  file(SHA256 ${BUILD}/tarvosh.${ext} hash)
  string(SUBSTRING ${hash} 0 12 short)
  set(name tarvosh.${short}.${ext})
  string(TOUPPER ${ext} EXT)
  set(TARVOSH_${EXT} ${name})
  file(SIZE ${BUILD}/tarvosh.${ext} TARVOSH_${EXT}_BYTES)
  file(COPY_FILE ${BUILD}/tarvosh.${ext} ${SITE}/${name} ONLY_IF_DIFFERENT)
  list(APPEND kept ${name})
  string(APPEND build_key ${short})
endforeach()
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  file(COPY_FILE ${ICONS}/${icon} ${SITE}/${icon} ONLY_IF_DIFFERENT)
endforeach()

file(READ ${SRC}/src/app/web_texts.json TARVOSH_PAGE_TEXTS)
string(STRIP "${TARVOSH_PAGE_TEXTS}" TARVOSH_PAGE_TEXTS)
configure_file(${SRC}/src/app/web_manifest.json ${SITE}/manifest.webmanifest @ONLY)
configure_file(${SRC}/src/app/web_page.html ${SITE}/index.html @ONLY)
# The build's name: the files' hashes and the page's, so any change makes a new worker.
file(SHA256 ${SITE}/index.html page_hash)
file(SHA256 ${SITE}/manifest.webmanifest manifest_hash)
string(SHA256 TARVOSH_BUILD "${build_key}${page_hash}${manifest_hash}")
string(SUBSTRING ${TARVOSH_BUILD} 0 16 TARVOSH_BUILD)
set(TARVOSH_PRECACHE "\"./\", \"manifest.webmanifest\", \"icon-192.png\", \"icon-512.png\", \"icon-maskable-512.png\", \"${TARVOSH_JS}\", \"${TARVOSH_WASM}\", \"${TARVOSH_DATA}\"")
configure_file(${SRC}/src/app/web_worker.js ${SITE}/sw.js @ONLY)

# Files of older builds go: the folder is what the host gets, as it is.
file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(f ${present})
  list(FIND kept ${f} at)
  if(at EQUAL -1)
    file(REMOVE_RECURSE ${SITE}/${f})
  endif()
endforeach()
message(STATUS "web-stage: ${SITE} (build ${TARVOSH_BUILD})")
