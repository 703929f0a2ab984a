# A README block must be a real run on the example, byte for byte: the
# first block of SECTION is the end of PROGRAM's output, run with ARGUMENTS
# (a list), or, with WHOLE set, all of it.
# Run with -DPROGRAM=... -DEXAMPLES=... -DREADME=... -DSECTION=... [-DARGUMENTS=...] [-DWHOLE=ON]
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} WORKING_DIRECTORY ${EXAMPLES}
  OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}")
endif()
file(READ ${README} readme)
string(FIND "${readme}" "\n${SECTION}\n" section)
if(section LESS 0)
  message(FATAL_ERROR "no \"${SECTION}\" section in ${README}")
endif()
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "\n```\n" open)
math(EXPR open "${open} + 5")
string(SUBSTRING "${readme}" ${open} -1 readme)
string(FIND "${readme}" "\n```\n" close)
if(WHOLE)
  # The output ends with a newline, which the block's closing line holds.
  math(EXPR close "${close} + 1")
endif()
string(SUBSTRING "${readme}" 0 ${close} block)
string(LENGTH "${block}" block_length)
string(LENGTH "${output}" output_length)
if(block_length GREATER output_length OR (WHOLE AND NOT block_length EQUAL output_length))
  message(FATAL_ERROR "the README's block under \"${SECTION}\" is not as long as the output")
endif()
math(EXPR start "${output_length} - ${block_length}")
string(SUBSTRING "${output}" ${start} -1 tail)
if(NOT tail STREQUAL block)
  message(FATAL_ERROR "the README's block under \"${SECTION}\" differs from the output:\n${tail}")
endif()
