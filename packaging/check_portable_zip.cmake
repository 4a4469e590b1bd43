# Reads the portable zip back with unzip: it holds exactly the program, the card tool,
# the help document and the readme at its top level, byte for byte the built ones.
# cmake -DUNZIP=... -DZIP=... -DEXPECTED_DIR=<staged files> -DWORK_DIR=... -P check_portable_zip.cmake
set(expected_files help.mht readme.txt tessaro-cards.exe tessaro.exe)  # sorted

execute_process(COMMAND ${UNZIP} -Z1 ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "unzip cannot list ${ZIP} (${result})")
endif()
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" listing "${listing}")
list(SORT listing)
if(NOT listing STREQUAL expected_files)
  message(FATAL_ERROR "the zip holds [${listing}], expected [${expected_files}]")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${UNZIP} -q ${ZIP} -d ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "unzip cannot extract ${ZIP} (${result})")
endif()
foreach(name IN LISTS expected_files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name} ${EXPECTED_DIR}/${name}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} in the zip differs from the built one")
  endif()
endforeach()

# Notepad reads the Chinese readme only with its byte order mark and Windows line ends.
# (Text reads drop carriage returns: look at the bytes, one "xx " each.)
file(READ ${WORK_DIR}/readme.txt readme HEX)
string(REGEX REPLACE "(..)" "\\1 " readme "${readme}")
if(NOT readme MATCHES "^ef bb bf ")
  message(FATAL_ERROR "readme.txt lacks its UTF-8 byte order mark")
endif()
string(REPLACE "0d 0a " "" readme "${readme}")
if(readme MATCHES "(^| )0a ")
  message(FATAL_ERROR "readme.txt has a line without a carriage return")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${ZIP}: ${listing}")
