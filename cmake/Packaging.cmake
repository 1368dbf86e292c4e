# `cmake --build build --target package` makes a Debian package holding the
# VST3 and LV2 bundles, the Standalone with its desktop entry, icon and
# AppStream entry, velmor-render, their manual pages, the changelog and the
# copyright file (with the licences of the embedded fonts and the framework).
# scripts/check-install.sh holds it to lintian.
include(GNUInstallDirs)

set(_artefacts "$<TARGET_FILE_DIR:VelmorSynth>")
set(VELMOR_APP_NAME velmor-synth-free)
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VELMOR_APP_NAME})
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

# Installed under /usr/lib whatever the multiarch library folder: that is where
# hosts look for VST3 and LV2 bundles.
set(_vst3_binary "lib/vst3/VELMOR SYNTH Free.vst3/Contents/x86_64-linux/VELMOR SYNTH Free.so")
set(_lv2_binary "lib/lv2/VELMOR SYNTH Free.lv2/libVELMOR SYNTH Free.so")
install(DIRECTORY "${_artefacts}/VST3/VELMOR SYNTH Free.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${_artefacts}/LV2/VELMOR SYNTH Free.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
install(PROGRAMS "${_artefacts}/Standalone/VELMOR SYNTH Free" DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${VELMOR_APP_NAME})
install(TARGETS velmor-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_packaging}/${VELMOR_APP_NAME}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${VELMOR_APP_NAME}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The app's AppStream entry and one for each plug-in format, which extends it.
file(GLOB _metainfo CONFIGURE_DEPENDS ${_packaging}/*.metainfo.xml)
install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The binaries go in stripped as Debian strips them (dh_strip's options); the
# build folder keeps the unstripped ones for debugging. CPACK_STRIP_FILES
# would reach only the files of install(TARGETS).
find_program(VELMOR_STRIP NAMES strip REQUIRED)
set(_strip_common --remove-section=.comment --remove-section=.note)
install(CODE "
    set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    execute_process(COMMAND \"${VELMOR_STRIP}\" ${_strip_common}
            \"\${_root}/${CMAKE_INSTALL_BINDIR}/${VELMOR_APP_NAME}\" \"\${_root}/${CMAKE_INSTALL_BINDIR}/velmor-render\"
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND \"${VELMOR_STRIP}\" ${_strip_common} --strip-unneeded
            \"\${_root}/${_vst3_binary}\" \"\${_root}/${_lv2_binary}\"
        COMMAND_ERROR_IS_FATAL ANY)
")

# Manual pages and the changelog are compressed as Debian wants them: gzip -9
# without a name or time stamp, so the package is the same from one build to
# the next.
set(_compressed_dir ${CMAKE_BINARY_DIR}/packaging)
set(_compressed)
foreach(_source man/${VELMOR_APP_NAME}.1 man/velmor-render.1 debian/changelog)
    get_filename_component(_name ${_source} NAME)
    set(_output ${_compressed_dir}/${_name}.gz)
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E copy ${_packaging}/${_source} ${_compressed_dir}/${_name}
        COMMAND gzip -9nf ${_compressed_dir}/${_name}
        DEPENDS ${_packaging}/${_source}
        VERBATIM)
    list(APPEND _compressed ${_output})
endforeach()
add_custom_target(velmor-package-docs ALL DEPENDS ${_compressed})
install(FILES ${_compressed_dir}/${VELMOR_APP_NAME}.1.gz ${_compressed_dir}/velmor-render.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_compressed_dir}/changelog.gz ${_packaging}/debian/copyright DESTINATION ${_doc_dir})

file(GLOB _font_licences CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/style/fonts/LICENSE-*.txt)
set(_framework_copyright /usr/share/doc/juce-modules-source/copyright)
install(FILES ${_font_licences} DESTINATION ${_doc_dir})
if(EXISTS ${_framework_copyright})
    install(FILES ${_framework_copyright} DESTINATION ${_doc_dir} RENAME LICENSE-JUCE.txt)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELMOR_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ardek")
set(CPACK_PACKAGE_CONTACT "Ardek <support@ardek.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VELMOR SYNTH Free: subtractive synthesiser (VST3, LV2, Standalone)")
# Read here rather than through CPACK_PACKAGE_DESCRIPTION_FILE, which CPack
# escapes as XML (an apostrophe would come out as &apos;).
file(READ ${_packaging}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ardek.example/velmor")
# Dependencies are read off the shared libraries the binaries link against,
# and added to by the libraries the framework opens at run time: the X11
# client libraries for every window, and JACK when the Standalone plays
# through it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libjack-jackd2-0 | libjack0")
set(CPACK_DEBIAN_PACKAGE_PROVIDES lv2-plugin)
include(CPack)
