# The framework's plug-in wrappers with our mends from cmake/juce-patches,
# compiled in place of Debian's copy. Each patch explains at its top why it is
# needed. The copy is made at configure time; Debian's module is never touched,
# and a copy whose content did not change keeps its time stamps, so nothing is
# rebuilt needlessly.
find_program(VELMOR_PATCH patch REQUIRED)
get_target_property(_client_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_client "${_client_root}/juce_audio_plugin_client")
set(_patched "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
set(_stage "${CMAKE_BINARY_DIR}/juce-patched-stage")
file(GLOB _patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/juce-patches/*.patch")
list(SORT _patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches})

file(REMOVE_RECURSE "${_stage}")
set(_patched_files)
foreach(_patch IN LISTS _patches)
    # Debian ships the sources with CR LF line ends; the patches are plain
    # text, so each file a patch names is staged with LF line ends first.
    file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ b/")
    foreach(_target IN LISTS _targets)
        string(REGEX REPLACE "^\\+\\+\\+ b/juce_audio_plugin_client/([^\t]*).*$" "\\1" _target "${_target}")
        if(NOT _target IN_LIST _patched_files)
            file(READ "${_client}/${_target}" _text)
            string(REPLACE "\r\n" "\n" _text "${_text}")
            file(WRITE "${_stage}/juce_audio_plugin_client/${_target}" "${_text}")
            list(APPEND _patched_files "${_target}")
        endif()
    endforeach()
    execute_process(COMMAND "${VELMOR_PATCH}" --batch --forward -p1 -d "${_stage}" -i "${_patch}"
        RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${_patch} does not apply to ${_client}:\n${_output}")
    endif()
endforeach()
# The copy keeps the time stamps of Debian's files: the compiler then knows a
# header reached through the copy and through the module path as one file.
# The patched files are left out here and copied only when they change, so a
# new configure rebuilds nothing.
set(_exclusions)
foreach(_file IN LISTS _patched_files)
    get_filename_component(_name "${_file}" NAME)
    list(APPEND _exclusions PATTERN "${_name}" EXCLUDE)
endforeach()
file(COPY "${_client}" DESTINATION "${CMAKE_BINARY_DIR}/juce-patched" ${_exclusions})
foreach(_file IN LISTS _patched_files)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different
        "${_stage}/juce_audio_plugin_client/${_file}" "${_patched}/${_file}")
endforeach()
# A file patched by an earlier configure and not now is back to Debian's
# content with Debian's old time stamp: touched, so that it is rebuilt.
set(_record "${CMAKE_BINARY_DIR}/juce-patched/patched-files.txt")
if(EXISTS "${_record}")
    file(STRINGS "${_record}" _previously_patched)
    foreach(_file IN LISTS _previously_patched)
        if(NOT _file IN_LIST _patched_files)
            file(TOUCH_NOCREATE "${_patched}/${_file}")
        endif()
    endforeach()
endif()
list(JOIN _patched_files "\n" _record_text)
file(WRITE "${_record}" "${_record_text}\n")

# Every format's wrapper compiles from the copy.
foreach(_format IN LISTS VELMOR_FORMATS)
    set(_wrapper juce_audio_plugin_client_${_format})
    get_target_property(_sources ${_wrapper} INTERFACE_SOURCES)
    list(TRANSFORM _sources REPLACE "^${_client}/" "${_patched}/")
    if(NOT "${_patched}/juce_audio_plugin_client_${_format}.cpp" IN_LIST _sources)
        message(FATAL_ERROR "The framework's ${_format} client source was not found in ${_client}")
    endif()
    set_target_properties(${_wrapper} PROPERTIES INTERFACE_SOURCES "${_sources}")
endforeach()
