# Checks the built LV2 bundle's description against the LV2 vocabularies
# the system has (Debian's lv2-dev), with lv2_validate. Fails on any error or warning.
#   cmake -DLV2_VALIDATE=... -DBUNDLE=... -DWORK_DIR=... -P ValidateLv2Bundle.cmake
if(NOT LV2_VALIDATE OR NOT EXISTS "${LV2_VALIDATE}")
    message(FATAL_ERROR "lv2_validate was not found: install lv2-dev and sordi (scripts/common.sh does)")
endif()
file(GLOB _descriptions "${BUNDLE}/*.ttl")
if(NOT _descriptions)
    message(FATAL_ERROR "No Turtle files in ${BUNDLE}")
endif()

# lv2_validate passes its arguments on unquoted, so the files are copied to a
# folder whose path has no spaces.
set(_copy "${WORK_DIR}/bundle.lv2")
file(REMOVE_RECURSE "${_copy}")
file(MAKE_DIRECTORY "${_copy}")
set(_files)
foreach(_description IN LISTS _descriptions)
    get_filename_component(_name "${_description}" NAME)
    if(_name MATCHES " ")
        message(FATAL_ERROR "${_name}: a description file name with a space")
    endif()
    file(COPY "${_description}" DESTINATION "${_copy}")
    list(APPEND _files "${_name}")
endforeach()

execute_process(COMMAND "${LV2_VALIDATE}" ${_files}
    WORKING_DIRECTORY "${_copy}"
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
message("${_output}")
# Besides its findings, lv2_validate names the LV2 files of its own it leaves
# out ("Skipping file ..."), which says nothing about this bundle.
if(NOT _result EQUAL 0 OR _output MATCHES "(^|\n)(error|warning):")
    message(FATAL_ERROR "lv2_validate found faults in the LV2 description (exit status ${_result})")
endif()
if(NOT _output MATCHES "Found 0 errors")
    message(FATAL_ERROR "lv2_validate did not report its count of errors")
endif()
