# The framework's modules that carry our mends from cmake/juce-patches,
# compiled in place of Debian's copy: the plug-in wrappers
# (juce_audio_plugin_client) and the audio devices (juce_audio_devices, for the
# Standalone's JACK client). Each patch explains at its top why it is needed
# and names the module in its file paths. The copy is made at configure time;
# Debian's modules are never touched, and a copy whose content did not change
# keeps its time stamps, so nothing is rebuilt needlessly.
find_program(VELMOR_PATCH patch REQUIRED)
file(GLOB _all_patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/juce-patches/*.patch")
list(SORT _all_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_all_patches})

# Copies MODULE to juce-patched/MODULE in the build folder with every patch
# that names it applied, and sets OUT_DIR to the copy.
function(velmor_patch_juce_module module out_dir)
    get_target_property(_root juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(_original "${_root}/${module}")
    set(_patched "${CMAKE_BINARY_DIR}/juce-patched/${module}")
    set(_stage "${CMAKE_BINARY_DIR}/juce-patched-stage/${module}")
    file(REMOVE_RECURSE "${_stage}")
    set(_patched_files)
    foreach(_patch IN LISTS _all_patches)
        file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ b/${module}/")
        if(NOT _targets)
            continue()
        endif()
        # Debian ships the sources with CR LF line ends; the patches are plain
        # text, so each file a patch names is staged with LF line ends first.
        foreach(_target IN LISTS _targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/${module}/([^\t]*).*$" "\\1" _target "${_target}")
            if(NOT _target IN_LIST _patched_files)
                file(READ "${_original}/${_target}" _text)
                string(REPLACE "\r\n" "\n" _text "${_text}")
                file(WRITE "${_stage}/${_target}" "${_text}")
                list(APPEND _patched_files "${_target}")
            endif()
        endforeach()
        execute_process(COMMAND "${VELMOR_PATCH}" --batch --forward -p2 -d "${_stage}" -i "${_patch}"
            RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR "${_patch} does not apply to ${_original}:\n${_output}")
        endif()
    endforeach()
    # The copy keeps the time stamps of Debian's files: the compiler then knows
    # a header reached through the copy and through the module path as one
    # file. The patched files are left out here and copied only when they
    # change, so a new configure rebuilds nothing.
    set(_exclusions)
    foreach(_file IN LISTS _patched_files)
        get_filename_component(_name "${_file}" NAME)
        list(APPEND _exclusions PATTERN "${_name}" EXCLUDE)
    endforeach()
    file(COPY "${_original}" DESTINATION "${CMAKE_BINARY_DIR}/juce-patched" ${_exclusions})
    foreach(_file IN LISTS _patched_files)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different
            "${_stage}/${_file}" "${_patched}/${_file}")
    endforeach()
    # A file patched by an earlier configure and not now is back to Debian's
    # content with Debian's old time stamp: touched, so that it is rebuilt.
    set(_record "${CMAKE_BINARY_DIR}/juce-patched/${module}-patched-files.txt")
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
    set(${out_dir} "${_patched}" PARENT_SCOPE)
endfunction()

# Points TARGET's sources at the copy in place of ORIGINAL, and fails when the
# module's main source is not among them.
function(velmor_compile_from_copy target original copy main_source)
    get_target_property(_sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM _sources REPLACE "^${original}/" "${copy}/")
    if(NOT "${copy}/${main_source}" IN_LIST _sources)
        message(FATAL_ERROR "The framework's ${main_source} was not found in ${original}")
    endif()
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${_sources}")
endfunction()

# Every format's wrapper compiles from the copy.
get_target_property(_client_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
velmor_patch_juce_module(juce_audio_plugin_client _client_copy)
foreach(_format IN LISTS VELMOR_FORMATS)
    velmor_compile_from_copy(juce_audio_plugin_client_${_format} "${_client_root}/juce_audio_plugin_client"
        "${_client_copy}" "juce_audio_plugin_client_${_format}.cpp")
endforeach()

# The audio devices, which the shared code library compiles once for every
# format; only the Standalone opens a device.
get_target_property(_devices_root juce::juce_audio_devices INTERFACE_JUCE_MODULE_PATH)
velmor_patch_juce_module(juce_audio_devices _devices_copy)
velmor_compile_from_copy(juce_audio_devices "${_devices_root}/juce_audio_devices" "${_devices_copy}"
    "juce_audio_devices.cpp")
