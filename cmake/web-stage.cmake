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
foreach(file tarvosh.js tarvosh.wasm tarvosh.data tarvosh_more.js tarvosh_more.data)
  file(SHA256 ${BUILD}/${file} hash)
  string(SUBSTRING ${hash} 0 12 short)
  string(REGEX REPLACE "^(.*)\\.([a-z]+)$" "\\1.${short}.\\2" name ${file})
  string(REGEX REPLACE "[.]" "_" var ${file})
  string(TOUPPER ${var} var)
  set(${var} ${name})
  file(SIZE ${BUILD}/${file} ${var}_BYTES)
  file(COPY_FILE ${BUILD}/${file} ${SITE}/${name} ONLY_IF_DIFFERENT)
  list(APPEND kept ${name})
  string(APPEND build_key ${short})
endforeach()
# The page names them by these variables: TARVOSH_JS, TARVOSH_WASM, TARVOSH_DATA,
# TARVOSH_MORE_JS, TARVOSH_MORE_DATA, and their sizes as TARVOSH_..._BYTES.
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
set(TARVOSH_PRECACHE "\"./\", \"manifest.webmanifest\", \"icon-192.png\", \"icon-512.png\", \"icon-maskable-512.png\", \"${TARVOSH_JS}\", \"${TARVOSH_WASM}\", \"${TARVOSH_DATA}\", \"${TARVOSH_MORE_JS}\", \"${TARVOSH_MORE_DATA}\"")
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
