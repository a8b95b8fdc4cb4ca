# Makes the site in SITE (cmake -P, after the program is linked there): the
# page's files from PAGE, the ICONS, the service worker with this version's
# digest and file list, and a .gz (and with Debian's brotli, a .br) beside
# each large file, for servers that send them as they are.
#   -DSITE=dir -DPAGE=dir "-DPAGE_FILES=index.html;..." "-DICONS=a.png;..."
foreach(file ${PAGE_FILES})
  if(NOT file STREQUAL "sw.js")
    configure_file("${PAGE}/${file}" "${SITE}/${file}" COPYONLY)
  endif()
endforeach()
foreach(icon ${ICONS})
  get_filename_component(name "${icon}" NAME)
  configure_file("${icon}" "${SITE}/${name}" COPYONLY)
endforeach()

# The version is a digest of every file the offline copy keeps: any change
# is a new version, and the same files are the same version.
set(kept "./")
set(digests "")
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(SORT files)
foreach(file ${files})
  if(file MATCHES "\\.(gz|br)$" OR file STREQUAL "sw.js" OR IS_DIRECTORY "${SITE}/${file}")
    continue()
  endif()
  list(APPEND kept "${file}")
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 RS_SITE_VERSION)
list(TRANSFORM kept PREPEND "'")
list(TRANSFORM kept APPEND "'")
list(JOIN kept ", " RS_SITE_FILES)
configure_file("${PAGE}/sw.js" "${SITE}/sw.js" @ONLY)

# Compressed copies of what is worth compressing (PNGs are already).
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
foreach(file ${files} sw.js)
  set(path "${SITE}/${file}")
  if(file MATCHES "\\.(gz|br|png)$" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  file(SIZE "${path}" size)
  if(size LESS 1024)
    file(REMOVE "${path}.gz" "${path}.br")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -c "${path}" OUTPUT_FILE "${path}.gz" COMMAND_ERROR_IS_FATAL ANY)
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -f -o "${path}.br" "${path}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
