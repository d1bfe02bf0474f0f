# Run by ctest (cmake -P): checks that a desktop program holds its own toy's
# main routine and no other toy's, as its link line promises.
#   -DNM=... -DPROGRAM=path -DOWN=ns::name_main -DMAINS=all;the;mains
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
foreach(toy_main IN LISTS MAINS)
  string(FIND "${symbols}" " ${toy_main}(" at)
  if(toy_main STREQUAL OWN AND at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} does not hold its own toy ${toy_main}")
  elseif(NOT toy_main STREQUAL OWN AND NOT at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} holds another program's toy ${toy_main}")
  endif()
endforeach()
