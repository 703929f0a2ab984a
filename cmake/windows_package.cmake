# The Windows zip: cfacts.exe, the licence, the README and the manual as
# plain text.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "The manual's text needs groff: install the Debian package groff-base")
endif()
configure_file(cfacts.1.in cfacts.1 @ONLY)
add_custom_command(OUTPUT cfacts.txt
  COMMAND ${GROFF} -man -Tascii -P-cbou ${CMAKE_CURRENT_BINARY_DIR}/cfacts.1 > cfacts.txt
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/cfacts.1
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_custom_target(manual_text ALL DEPENDS cfacts.txt)
install(FILES LICENSE README.md ${CMAKE_CURRENT_BINARY_DIR}/cfacts.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(cmake/source_package.cmake)
include(CPack)
