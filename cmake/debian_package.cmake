# Installation with the manual pages, and the Debian package and source
# archive made from it by CPack.

# Compressed as Debian wants it: -n keeps name and time out of the archive.
set(compressed_docs changelog)
foreach(name IN LISTS cfacts_programs)
  configure_file(man/${name}.1.in ${name}.1 @ONLY)
  list(APPEND compressed_docs ${name}.1)
endforeach()
configure_file(packaging/changelog.in changelog @ONLY)
foreach(page IN LISTS compressed_docs)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9nkf ${page}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  if(page MATCHES "\\.1$")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
list(TRANSFORM compressed_docs APPEND .gz)
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})

install(FILES packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME cfacts)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Stripped as Debian strips: the compiler's name and version go too.
foreach(name IN LISTS cfacts_programs)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${name}>
    VERBATIM)
endforeach()

set(CPACK_PACKAGE_VENDOR "the cfacts authors")
set(CPACK_PACKAGE_CONTACT "the cfacts authors <cfacts@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_VERBATIM_VARIABLES ON)
# Debian shows the description as it stands: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
cfacts reads the file "test program1.cpp" in the current directory, echoes
every line it accepts, numbered, and prints a fixed report: the number of
lines, the calls of seven standard I/O functions, the void, int and float
functions defined, whether curly, round and square brackets balance, and the
float, int and char variables declared. It matches characters and does not
parse C. cfacts-table gives the same figures for many files at once, a row a
file, as aligned text, CSV or JSON.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows the build machine's libraries only; the C library's
  # version is found at packaging time from the programs' symbol versions.
  # The programs beside cfacts, which uses the C library alone, have the C++
  # runtime linked in, so that the C library is all that any of them needs.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CFACTS_ARCH})
  foreach(name IN LISTS cfacts_programs)
    list(APPEND CFACTS_LIBC_FROM_SYMBOLS $<TARGET_FILE:${name}>)
    if(NOT name STREQUAL "cfacts")
      target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endforeach()
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Directories made by the install are 0755 whatever the builder's umask, so
# that the package is the same to the byte from any account.
set(directory_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_permissions})

include(cmake/source_package.cmake)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  # Packages made from one commit are the same to the byte.
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE CFACTS_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
configure_file(cmake/cpack_options.cmake.in cpack_options.cmake.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/cpack_options.cmake
  INPUT ${CMAKE_CURRENT_BINARY_DIR}/cpack_options.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_options.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake)
include(CPack)
