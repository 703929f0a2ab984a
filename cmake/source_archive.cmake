# Makes the source archive with git archive, from the tracked files as they
# are in the work tree: uncommitted changes to them are in it, untracked
# files never. From a clean tree, its bytes and times are those of the last
# commit. Run with -DGIT= -DSOURCE= -DPREFIX= -DOUTPUT=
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
