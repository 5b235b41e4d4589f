# Compresses one file as Debian wants its documentation and manual pages:
#   cmake -DGZIP=<gzip> -DIN=<file> -DOUT=<file.gz> -P gzip.cmake
# (or included with GZIP, IN and OUT set).
# At the highest level (-9), without the file's name and time in the
# header (-n), so that two builds of the same sources give the same bytes.
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${IN}: ${result}")
endif()
