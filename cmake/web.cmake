# The browser build (emscripten): the same libraries as the desktop build,
# made for WebAssembly by scripts/web-deps from Debian's source packages and
# found under TRACTOR_WEB_PREFIX, under the target names the desktop build
# gets from find_package, so the layers below link them unchanged.
set(TRACTOR_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps put the browser's libraries")
if(NOT TRACTOR_WEB_PREFIX OR NOT EXISTS "${TRACTOR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TRACTOR_WEB_PREFIX must name scripts/web-deps' prefix (run scripts/web build)")
endif()
set(P "${TRACTOR_WEB_PREFIX}")
set(TRACTOR_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts are")

# Exceptions carry script errors and failed expectations in the runner and
# a few library errors in the engine, as on the desktop.
add_compile_options(-fexceptions)
# (tractor_warnings adds what the browser build's compiler needs on top.)
add_link_options(-fexceptions)

function(tractor_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs "${P}/lib/lib${l}.a")
  endforeach()
  set(incs)
  foreach(i ${L_INCLUDES})
    list(APPEND incs "${P}/${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

# Header-only pieces (stb's, found natively in /usr/include) for every target.
include_directories(SYSTEM "${P}/include")
tractor_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES include)
# tinygltf is one header, compiled into the engine (Debian's, linked by web-deps).
set(TINYGLTF_INCLUDE_DIR "${P}/include/tinygltf")
tractor_web_library(ZLIB::ZLIB LIBS z INCLUDES include)
tractor_web_library(PNG::PNG LIBS png z INCLUDES include)
tractor_web_library(nlohmann_json::nlohmann_json INCLUDES include)
tractor_web_library(glm::glm INCLUDES include)
tractor_web_library(PkgConfig::TRACTOR_BULLET LIBS bullet INCLUDES include/bullet)
tractor_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES include/SDL2)
tractor_web_library(PkgConfig::TRACTOR_IMGUI LIBS imgui stb INCLUDES include/imgui include/stb)
# WebGL 2 is the browser's OpenGL ES 3; emscripten links it itself.
add_library(PkgConfig::TRACTOR_GL INTERFACE IMPORTED GLOBAL)
# No threads in the page (any static host, no cross-origin isolation): the
# engine's worker-thread work has a main-thread form there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser's fetch stands in for libcurl.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
set_target_properties(CURL::libcurl PROPERTIES INTERFACE_LINK_OPTIONS "-sFETCH=1")

# The page: the game's data (assets/) is one package fetched with a progress
# bar; saved progress lives on IndexedDB.
# SDL's sound needs these JavaScript helpers at the link (the page errors
# when sound starts without them). From a file: a "$" never meets a shell.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")

function(tractor_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFETCH=1
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=_main,_htons,_ntohs"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall']"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    # The texts' font, where the desktop finds Debian's fonts-dejavu-core.
    "--preload-file=${TRACTOR_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "--preload-file=${TRACTOR_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "--exclude-file=*.blend")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/tractor_page.js)
  target_link_options(${target} PRIVATE "--pre-js=${CMAKE_SOURCE_DIR}/web/tractor_page.js")
  # The page itself and its tests' static files sit beside the build's output.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
            ${CMAKE_BINARY_DIR}/index.html)
endfunction()
