# Makes the source archive with git archive, from the tracked files as they
# are in the work tree: uncommitted changes to them are in it, untracked
# files never. From a clean tree, its bytes and times are those of the last
# commit. Run with -DGIT= -DSOURCE= -DPREFIX= -DOUTPUT=, or by cpack for the
# source package, as set up in source_package.cmake.
if(CPACK_TOPLEVEL_DIRECTORY)
  if(NOT CPACK_CFACTS_GIT)
    message(FATAL_ERROR "The source package is made by git archive: "
                        "${CPACK_CFACTS_SOURCE} is not a git work tree, or git was not found")
  endif()
  set(GIT ${CPACK_CFACTS_GIT})
  set(SOURCE ${CPACK_CFACTS_SOURCE})
  set(PREFIX ${CPACK_PACKAGE_FILE_NAME})
  set(OUTPUT ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
  set(CPACK_EXTERNAL_BUILT_PACKAGES ${OUTPUT})
endif()
execute_process(COMMAND ${GIT} stash create
  WORKING_DIRECTORY ${SOURCE}
  OUTPUT_VARIABLE tree OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT tree)
  set(tree HEAD)
endif()
execute_process(COMMAND ${GIT} archive --format=tar.gz --prefix=${PREFIX}/ --output=${OUTPUT} ${tree}
  WORKING_DIRECTORY ${SOURCE}
  COMMAND_ERROR_IS_FATAL ANY)
