# `cmake --build build --target package` makes a Debian package holding the
# VST3 and LV2 bundles, the Standalone with its desktop entry and icon, and the
# licence notices of the embedded fonts and the framework.
include(GNUInstallDirs)

set(_artefacts "$<TARGET_FILE_DIR:VelmorSynth>")
set(VELMOR_APP_NAME velmor-synth-free)

# Installed under /usr/lib whatever the multiarch library folder: that is where
# hosts look for VST3 and LV2 bundles.
install(DIRECTORY "${_artefacts}/VST3/VELMOR SYNTH Free.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${_artefacts}/LV2/VELMOR SYNTH Free.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
install(PROGRAMS "${_artefacts}/Standalone/VELMOR SYNTH Free" DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${VELMOR_APP_NAME})
install(FILES packaging/${VELMOR_APP_NAME}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELMOR_APP_NAME}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

file(GLOB _font_licences CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/style/fonts/LICENSE-*.txt)
set(_framework_copyright /usr/share/doc/juce-modules-source/copyright)
install(FILES ${_font_licences} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VELMOR_APP_NAME})
if(EXISTS ${_framework_copyright})
    install(FILES ${_framework_copyright} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VELMOR_APP_NAME} RENAME LICENSE-JUCE.txt)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELMOR_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ardek")
set(CPACK_PACKAGE_CONTACT "Ardek <support@ardek.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VELMOR SYNTH Free: subtractive synthesiser (VST3, LV2, Standalone)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ardek.example/velmor")
# Dependencies are read off the shared libraries the binaries link against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
