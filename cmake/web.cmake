# The browser build: WebAssembly and WebGL 2 with emscripten (make web).
#
# SDL2, SDL2_ttf, freetype, Bullet and zlib come from RS_WEB_DEPS, built by
# scripts/build-web-deps from Debian's source packages. Emscripten's own
# "ports" and the SDL2 config in its sysroot would try to download, so the
# search looks in that prefix only. glm and nlohmann-json are headers: the
# system's copies are linked in one by one (all of /usr/include would bring
# the host's C library along).

set(RS_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the browser build's libraries")
if(NOT EXISTS "${RS_WEB_DEPS}/.built")
  message(FATAL_ERROR "no browser libraries in ${RS_WEB_DEPS}: run scripts/build-web-deps first (make web does)")
endif()

# The module searches of their own dependencies (freetype) look there too.
list(PREPEND CMAKE_FIND_ROOT_PATH "${RS_WEB_DEPS}")
find_package(SDL2 CONFIG REQUIRED PATHS "${RS_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2_ttf CONFIG REQUIRED PATHS "${RS_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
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

add_library(rs_web_bullet INTERFACE)
target_include_directories(rs_web_bullet SYSTEM INTERFACE "${RS_WEB_DEPS}/include/bullet")
target_link_libraries(rs_web_bullet INTERFACE
  "${RS_WEB_DEPS}/lib/libBulletDynamics.a"
  "${RS_WEB_DEPS}/lib/libBulletCollision.a"
  "${RS_WEB_DEPS}/lib/libLinearMath.a")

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
set(RS_PLATFORM_LIBS SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static rs_web_gl)

set(RS_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(NOT EXISTS "${RS_WEB_FONT}")
  message(FATAL_ERROR "${RS_WEB_FONT} is missing: run scripts/install-deps (fonts-dejavu-core)")
endif()

# Its C++ library has coroutines only under std::experimental, which its
# compiler calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Emscripten's optimiser runs on node and needs Debian's acorn.
set(ENV{NODE_PATH} "/usr/share/nodejs")

# rs_web_page(target): link options of the page's program, and the page.
function(rs_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # "$" names go through a file: CMake mangles them on a command line.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json"
       "[\"$autoResumeAudioContext\", \"$dynCall\"]")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=_main,_rs_web_state,_rs_web_page_hidden"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
    -lidbfs.js
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${RS_WEB_FONT}@${RS_WEB_FONT}"
    $<$<CONFIG:Release>:-O3>)
  # The data package is made at link time: a changed asset links again.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
  # The page: our own HTML, CSS and script beside the program.
  set(page_files)
  foreach(file index.html page.css page.js)
    set(from "${CMAKE_SOURCE_DIR}/src/engine/platform/web/${file}")
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${file}" DEPENDS "${from}"
      COMMAND ${CMAKE_COMMAND} -E copy "${from}" "${CMAKE_BINARY_DIR}/${file}")
    list(APPEND page_files "${CMAKE_BINARY_DIR}/${file}")
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${page_files})
endfunction()
