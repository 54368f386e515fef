# cmake -DPROGRAM=path/to/program -DPAGE=out/name.6 -P write_man_page.cmake
# Writes PAGE from `PROGRAM --man` and PAGE.gz beside it (no name or time in the gzip header,
# so the same page gives the same bytes).
get_filename_component(folder ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${PROGRAM} --man OUTPUT_FILE ${PAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${PAGE})
  message(FATAL_ERROR "${PROGRAM} --man failed: ${status}")
endif()
execute_process(COMMAND gzip -9n INPUT_FILE ${PAGE} OUTPUT_FILE ${PAGE}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${PAGE} failed: ${status}")
endif()
