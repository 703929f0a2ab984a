# The Windows zip: each program's .exe, the licence, the README and each
# manual as plain text.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "The manual's text needs groff: install the Debian package groff-base")
endif()
set(manual_texts)
foreach(name IN LISTS cfacts_programs)
  configure_file(man/${name}.1.in ${name}.1 @ONLY)
  add_custom_command(OUTPUT ${name}.txt
    COMMAND ${GROFF} -man -Tascii -P-cbou ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 > ${name}.txt
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}.1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  list(APPEND manual_texts ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
endforeach()
add_custom_target(manual_text ALL DEPENDS ${manual_texts})
install(FILES LICENSE README.md ${manual_texts} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(cmake/source_package.cmake)
include(CPack)
