# Two faults of the framework's VST3 wrapper crash hosts, before the plug-in's
# own code could prevent it:
# - it appends private data of its own behind the plug-in's state and, on
#   restore, trusts the size it stored there: one damaged byte wraps its
#   arithmetic and sends its reads outside the host's block;
# - it hands the plug-in a scratch buffer sized for the announced block, labelled
#   with the host's block length: a host that sends more than it announced gets
#   writes past that buffer, and reads past it on the copy back.
# Until the framework mends them, the VST3 client is compiled from a copy of
# Debian's module with both checks added; nothing else in the copy differs.
get_target_property(_velmor_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_velmor_client_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper.patch")
set(_velmor_client_copy "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
set(_velmor_client_stamp "${_velmor_client_copy}/.velmor-patched")
set(_velmor_client_source "${_velmor_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_velmor_client_patch}" "${_velmor_client_source}")

# Copied again whenever the patch or Debian's wrapper source changes.
file(SHA256 "${_velmor_client_patch}" _velmor_patch_hash)
file(SHA256 "${_velmor_client_source}" _velmor_source_hash)
set(_velmor_stamp_text "${_velmor_modules}\n${_velmor_patch_hash}\n${_velmor_source_hash}\n")
set(_velmor_old_stamp "")
if(EXISTS "${_velmor_client_stamp}")
    file(READ "${_velmor_client_stamp}" _velmor_old_stamp)
endif()

if(NOT _velmor_old_stamp STREQUAL _velmor_stamp_text)
    find_program(VELMOR_PATCH_EXECUTABLE patch REQUIRED)
    file(REMOVE_RECURSE "${_velmor_client_copy}")
    file(COPY "${_velmor_modules}/juce_audio_plugin_client" DESTINATION "${CMAKE_BINARY_DIR}/patched-juce")
    execute_process(
        COMMAND "${VELMOR_PATCH_EXECUTABLE}" -p1 --batch --forward --silent -i "${_velmor_client_patch}"
        WORKING_DIRECTORY "${_velmor_client_copy}"
        RESULT_VARIABLE _velmor_patch_result)
    if(NOT _velmor_patch_result EQUAL 0)
        message(FATAL_ERROR "The VST3 wrapper patch does not apply to ${_velmor_modules}")
    endif()
    file(WRITE "${_velmor_client_stamp}" "${_velmor_stamp_text}")
endif()

# The wrapper target lists every format's client source (each compiles only for
# its own format); only the VST3 one is swapped for the patched copy.
get_target_property(_velmor_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _velmor_client_sources REPLACE
    "^${_velmor_modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp$"
    "${_velmor_client_copy}/juce_audio_plugin_client_VST3.cpp")
if(NOT "${_velmor_client_copy}/juce_audio_plugin_client_VST3.cpp" IN_LIST _velmor_client_sources)
    message(FATAL_ERROR "The VST3 client source of the framework was not found")
endif()
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${_velmor_client_sources}")
