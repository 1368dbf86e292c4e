# `cmake --build build-windows --target windows-installer` makes the NSIS
# installer velmor-synth-free-<version>-win64-setup.exe (packaging/windows/
# installer.nsi) and a .zip of the VST3 bundle for users who copy it by hand.
# The files are staged stripped of their symbols, with the licences of the
# embedded fonts and the framework.
find_program(VELMOR_MAKENSIS makensis)
set(_stage "${CMAKE_BINARY_DIR}/installer-stage")
set(_artefacts "$<TARGET_FILE_DIR:VelmorSynth>")
set(_bundle "VELMOR SYNTH Free.vst3")
set(_module "${_bundle}/Contents/x86_64-win/VELMOR SYNTH Free.vst3")
set(_installer "${CMAKE_BINARY_DIR}/velmor-synth-free-${PROJECT_VERSION}-win64-setup.exe")
set(_zip "${CMAKE_BINARY_DIR}/velmor-synth-free-${PROJECT_VERSION}-win64-vst3.zip")
file(GLOB _font_licences CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/style/fonts/LICENSE-*.txt)
set(_framework_copyright /usr/share/doc/juce-modules-source/copyright)

add_custom_target(windows-stage
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_stage}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_stage}/vst3/${_bundle}/Contents/x86_64-win" "${_stage}/bin"
        "${_stage}/licences"
    COMMAND ${CMAKE_STRIP} -o "${_stage}/vst3/${_module}" "${_artefacts}/VST3/${_module}"
    COMMAND ${CMAKE_STRIP} -o "${_stage}/bin/VELMOR SYNTH Free.exe" "${_artefacts}/Standalone/VELMOR SYNTH Free.exe"
    COMMAND ${CMAKE_STRIP} -o "${_stage}/bin/velmor-render.exe" "$<TARGET_FILE:velmor-render>"
    COMMAND ${CMAKE_COMMAND} -E copy ${_font_licences} "${CMAKE_SOURCE_DIR}/packaging/windows/NOTICES.txt"
        "${_stage}/licences/"
    COMMAND ${CMAKE_COMMAND} -E copy "${_framework_copyright}" "${_stage}/licences/LICENSE-JUCE.txt"
    VERBATIM)
add_dependencies(windows-stage VelmorSynth_VST3 VelmorSynth_Standalone velmor-render)

add_custom_target(windows-vst3-zip
    COMMAND ${CMAKE_COMMAND} -E rm -f "${_zip}"
    COMMAND ${CMAKE_COMMAND} -E chdir "${_stage}/vst3" ${CMAKE_COMMAND} -E tar cf "${_zip}" --format=zip "${_bundle}"
    VERBATIM)
add_dependencies(windows-vst3-zip windows-stage)

if(VELMOR_MAKENSIS)
    add_custom_target(windows-installer
        COMMAND ${VELMOR_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DSTAGE=${_stage}" "-DOUTFILE=${_installer}"
            "${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi"
        VERBATIM)
    add_dependencies(windows-installer windows-stage windows-vst3-zip)
endif()
