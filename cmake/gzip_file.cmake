# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -DGZIP=gzip -P gzip_file.cmake
# At the highest level and without the input's name and time, so that the same
# input always makes the same bytes.
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(COMMAND ${GZIP} -9 -n -c INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.new
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "gzip ${INPUT} failed: ${result}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
