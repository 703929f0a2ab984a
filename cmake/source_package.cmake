# The source archive, made by git archive: by the source_archive target, and
# by CPack's source package (package_source, or cpack --config
# CPackSourceConfig.cmake in the build tree), which would otherwise pack the
# whole source directory, build trees and all. Both give the same file.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_custom_target(source_archive
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DPREFIX=${PROJECT_NAME}-${PROJECT_VERSION}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/source_archive.cmake
    VERBATIM)
  set(CPACK_CFACTS_GIT ${GIT_EXECUTABLE})
endif()
# CPack's External generator only runs the script, which hands the archive
# back to CPack to be copied out; it leaves a .json of CPack's settings beside.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/source_archive.cmake)
set(CPACK_CFACTS_SOURCE ${PROJECT_SOURCE_DIR})
