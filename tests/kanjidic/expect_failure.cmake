# Runs stage/extract_kanjidic.py on a dictionary and stage table it must refuse, and
# passes when it stops with a non-zero status, writes nothing, and says why in the one
# line EXPECTED (a regular expression) describes.
# usage: cmake -DPYTHON=... -DSCRIPT=... -DDICTIONARY=... -DSTAGE_TABLE=... -DOUTPUT=...
#              -DEXPECTED=regex -P expect_failure.cmake
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" --dictionary "${DICTIONARY}"
                        --stage-table "${STAGE_TABLE}" --output "${OUTPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${err}" err)
if(status EQUAL 0)
  message(FATAL_ERROR "extract_kanjidic.py accepted ${DICTIONARY} with ${STAGE_TABLE}")
endif()
if(EXISTS "${OUTPUT}")
  message(FATAL_ERROR "extract_kanjidic.py failed but left ${OUTPUT} behind")
endif()
if(err MATCHES "\n")
  message(FATAL_ERROR "more than one line of explanation:\n${err}")
endif()
if(NOT err MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the message\n  ${err}\ndoes not match\n  ${EXPECTED}")
endif()
message(STATUS "refused as expected: ${err}")
