# The browser build: WebAssembly and WebGL 2 with emscripten (make web).
#
# SDL2, Bullet and zlib come from RS_WEB_DEPS, built by scripts/build-web-deps
# from Debian's source packages. Emscripten's own "ports" and the SDL2 config
# in its sysroot would try to download, so the search looks in that prefix
# only. glm, nlohmann-json and stb are headers: the system's copies are
# linked in one by one (all of /usr/include would bring the host's C
# library along).
#
# The site, and nothing else, goes into site/ of the build folder: the page,
# the program and its data, the icons, the manifest and the offline copy's
# service worker, each large file with a .gz (and .br) beside it for servers
# that send them as they are (cmake/web_site.cmake).

set(RS_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the browser build's libraries")
if(NOT EXISTS "${RS_WEB_DEPS}/.built")
  message(FATAL_ERROR "no browser libraries in ${RS_WEB_DEPS}: run scripts/build-web-deps first (make web does)")
endif()

list(PREPEND CMAKE_FIND_ROOT_PATH "${RS_WEB_DEPS}")
find_package(SDL2 CONFIG REQUIRED PATHS "${RS_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(Threads REQUIRED)

set(RS_WEB_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${RS_WEB_HEADERS}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${RS_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${RS_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${RS_WEB_HEADERS}")

rs_bullet_libraries(rs_web_bullet "${RS_WEB_DEPS}")

# Replays are gzip, as on the desktop.
if(NOT EXISTS "${RS_WEB_DEPS}/lib/libz.a")
  message(FATAL_ERROR "no zlib in ${RS_WEB_DEPS}: run scripts/build-web-deps again (make web does)")
endif()
add_library(rs_web_zlib INTERFACE)
target_include_directories(rs_web_zlib SYSTEM INTERFACE "${RS_WEB_DEPS}/include")
target_link_libraries(rs_web_zlib INTERFACE "${RS_WEB_DEPS}/lib/libz.a")

# The browser's GL is WebGL 2 (OpenGL ES 3.0): a stand-in for libepoxy's header.
add_library(rs_web_gl INTERFACE)
target_include_directories(rs_web_gl INTERFACE "${CMAKE_SOURCE_DIR}/src/engine/platform/web/include")

set(RS_CORE_LIBS rs_web_bullet rs_web_zlib)
set(RS_PLATFORM_LIBS SDL2::SDL2-static rs_web_gl)

set(RS_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(NOT EXISTS "${RS_WEB_FONT}")
  message(FATAL_ERROR "${RS_WEB_FONT} is missing: run scripts/install-deps (fonts-dejavu-core)")
endif()
# The page's copy of the font holds the glyphs the game can show (Latin,
# punctuation, arrows and a few signs) without hinting, which the game's
# renderer does not read: a twentieth of its size. Its names and
# licence text stay in it.
set(RS_WEB_FONT_COPY "${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf")
find_program(RS_PYFTSUBSET pyftsubset)
if(RS_PYFTSUBSET)
  add_custom_command(OUTPUT "${RS_WEB_FONT_COPY}"
    COMMAND ${RS_PYFTSUBSET} "${RS_WEB_FONT}" "--output-file=${RS_WEB_FONT_COPY}"
            "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2195,U+2212,U+2423,U+2713,U+2715,U+25B2,U+25B6,U+25BC,U+25C0,U+FFFD"
            --no-hinting --desubroutinize "--name-IDs=*" --name-legacy --name-languages=* "--layout-features="
            "--drop-tables+=GSUB,GPOS,GDEF,kern,MATH,FFTM"
    DEPENDS "${RS_WEB_FONT}" VERBATIM)
else()
  message(WARNING "no pyftsubset (package fonttools): the page carries the whole font")
  configure_file("${RS_WEB_FONT}" "${RS_WEB_FONT_COPY}" COPYONLY)
endif()
add_custom_target(rs_web_font DEPENDS "${RS_WEB_FONT_COPY}")

# The page's icons, drawn by the launcher icons' own tool built for this
# machine (the build's compiler makes WebAssembly).
find_program(RS_HOST_CXX NAMES g++ c++ REQUIRED)
set(RS_WEB_ICONS "${CMAKE_BINARY_DIR}/icons")
set(RS_WEB_ICON_FILES)
foreach(icon icon-192 icon-512 icon-maskable-192 icon-maskable-512 apple-touch-icon favicon)
  list(APPEND RS_WEB_ICON_FILES "${RS_WEB_ICONS}/${icon}.png")
endforeach()
add_custom_command(OUTPUT ${RS_WEB_ICON_FILES}
  COMMAND ${RS_HOST_CXX} -std=c++20 -O2 -I${CMAKE_BINARY_DIR}/include/app
          "${CMAKE_SOURCE_DIR}/tools/make_icons.cpp" "${CMAKE_SOURCE_DIR}/src/app/icon.cpp"
          -o "${CMAKE_BINARY_DIR}/host-make-icons"
  COMMAND "${CMAKE_BINARY_DIR}/host-make-icons" --web "${RS_WEB_ICONS}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/make_icons.cpp" "${CMAKE_SOURCE_DIR}/src/app/icon.cpp"
          "${CMAKE_SOURCE_DIR}/src/app/icon.h"
  VERBATIM)

# Its C++ library has coroutines only under std::experimental, which its
# compiler calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Emscripten's optimiser runs on node and needs Debian's acorn.
set(ENV{NODE_PATH} "/usr/share/nodejs")

# rs_web_page(target): link options of the page's program, and the site.
function(rs_web_page target)
  set(site "${CMAKE_BINARY_DIR}/site")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  # "$" names go through a file: CMake mangles them on a command line.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json"
       "[\"$autoResumeAudioContext\", \"$dynCall\"]")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_rs_web_state,_rs_web_page_hidden,_rs_web_screen,_rs_web_back,_rs_web_math_table,_rs_web_board_answer"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
    -lidbfs.js
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${RS_WEB_FONT_COPY}@${RS_WEB_FONT}"
    # The code is compiled -O3; optimised for size when linked, which costs
    # nothing measurable a frame (make bench) and a little download.
    $<$<CONFIG:Release>:-Oz>)
  add_dependencies(${target} rs_web_font)
  # The data package is made at link time: a changed asset links again.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} "${RS_WEB_FONT_COPY}")
  # The page's own files, the icons, the service worker naming the
  # version, and the compressed copies.
  set(page_dir "${CMAKE_SOURCE_DIR}/src/engine/platform/web")
  set(page_files index.html page.css page.js sound-worklet.js manifest.webmanifest sw.js)
  set(page_sources)
  foreach(file ${page_files})
    list(APPEND page_sources "${page_dir}/${file}")
  endforeach()
  add_custom_command(OUTPUT "${site}/sw.js"
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DPAGE=${page_dir} "-DPAGE_FILES=${page_files}"
            "-DICONS=${RS_WEB_ICON_FILES}" -P "${CMAKE_SOURCE_DIR}/cmake/web_site.cmake"
    DEPENDS ${target} ${page_sources} ${RS_WEB_ICON_FILES} "${CMAKE_SOURCE_DIR}/cmake/web_site.cmake"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS "${site}/sw.js")
endfunction()
