# The framework's VST3 wrapper with our mends from cmake/juce-patches, compiled
# in place of Debian's copy. Each patch explains at its top why it is needed.
# The copy is made at configure time; the module itself is never touched.
find_program(VELMOR_PATCH patch REQUIRED)
get_target_property(_client_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_client "${_client_root}/juce_audio_plugin_client")
set(_patched "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
set(_stage "${CMAKE_BINARY_DIR}/juce-patched-stage")
file(GLOB _patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/juce-patches/*.patch")
list(SORT _patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches} "${_client}/VST3/juce_VST3_Wrapper.cpp")

# The wrapper's relative includes need its sibling folder next to the copy.
file(COPY "${_client}/utility" "${_client}/juce_audio_plugin_client_VST3.cpp" DESTINATION "${_patched}")

# Debian ships the file with CR LF line ends; the patches are plain text.
file(REMOVE_RECURSE "${_stage}")
file(READ "${_client}/VST3/juce_VST3_Wrapper.cpp" _wrapper)
string(REPLACE "\r\n" "\n" _wrapper "${_wrapper}")
file(WRITE "${_stage}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" "${_wrapper}")
foreach(_patch IN LISTS _patches)
    execute_process(COMMAND "${VELMOR_PATCH}" --batch --forward -p1 -d "${_stage}" -i "${_patch}"
        RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${_patch} does not apply to ${_client}:\n${_output}")
    endif()
endforeach()
# Only a changed result rebuilds the wrapper.
file(MAKE_DIRECTORY "${_patched}/VST3")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different
    "${_stage}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" "${_patched}/VST3/juce_VST3_Wrapper.cpp")

get_target_property(_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _sources REPLACE "^${_client}/juce_audio_plugin_client_VST3.cpp$"
    "${_patched}/juce_audio_plugin_client_VST3.cpp")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${_sources}")
