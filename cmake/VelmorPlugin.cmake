# The plug-in and its one shared code library. juce_add_plugin makes
# VelmorSynth a static library holding the JUCE modules and all of our own
# code; the VST3, the Standalone, the tools and the tests link that library,
# so JUCE is compiled once.
# The LV2 identity. Hosts store it in their sessions: it must never change.
set(VELMOR_LV2_URI "https://ardek.example/plugins/velmor-synth-free")
# The framework makes an LV2 bundle's description by loading the built plug-in
# on the build machine, which a cross build cannot do: Windows gets no LV2.
if(WIN32)
    set(VELMOR_FORMATS VST3 Standalone)
else()
    set(VELMOR_FORMATS VST3 LV2 Standalone)
endif()

juce_add_plugin(VelmorSynth
    COMPANY_NAME "Ardek"
    # The maker's details as hosts show them; the editor's brand button opens
    # the same address.
    COMPANY_WEBSITE "https://ardek.example/velmor"
    COMPANY_EMAIL "support@ardek.example"
    PRODUCT_NAME "VELMOR SYNTH Free"
    PLUGIN_NAME "VELMOR SYNTH Free"
    DESCRIPTION "VELMOR SYNTH Free"
    VERSION 1.0.0
    BUNDLE_ID com.ardek.velmorsynthfree
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    PLUGIN_MANUFACTURER_CODE Ardk
    PLUGIN_CODE Vlmf
    VST3_CATEGORIES Instrument Synth
    FORMATS ${VELMOR_FORMATS}
    LV2URI "${VELMOR_LV2_URI}"
    # The release check's https fetch goes through the system's curl.
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Every subsystem folder, with its subfolders (the editor keeps its parts in
# frame/, style/, controls/, sections/, displays/ and presets/).
file(GLOB_RECURSE VELMOR_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/synth/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/update/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/*.cpp)
target_sources(VelmorSynth PRIVATE ${VELMOR_SOURCES})

target_compile_definitions(VelmorSynth PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    # The Standalone talks to JACK (and PipeWire's JACK layer) when it is
    # there; the library is opened at run time, so the app starts without it.
    # On Windows it uses the system's own audio (WASAPI, DirectSound).
    $<$<NOT:$<PLATFORM_ID:Windows>>:JUCE_JACK=1>
    $<$<NOT:$<PLATFORM_ID:Windows>>:JUCE_ALSA=1>
    # The framework's settings check would otherwise name the LV2 plug-in by
    # its display name before its generated URI header is read.
    "JucePlugin_LV2URI=\"${VELMOR_LV2_URI}\"")

target_include_directories(VelmorSynth PUBLIC ${CMAKE_SOURCE_DIR})

# The editor's typefaces, built in so it looks the same on every machine
# (subset by tools/fonts/make-embedded-fonts.sh, licences beside them).
file(GLOB VELMOR_FONT_FILES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/editor/style/fonts/*.ttf
    ${CMAKE_SOURCE_DIR}/editor/style/fonts/*.otf
    ${CMAKE_SOURCE_DIR}/editor/style/fonts/*.characters)
juce_add_binary_data(VelmorFonts
    HEADER_NAME VelmorFontData.h
    NAMESPACE VelmorFontData
    SOURCES ${VELMOR_FONT_FILES})

target_link_libraries(VelmorSynth
    PRIVATE
        VelmorFonts
        juce::juce_audio_utils
        juce::juce_audio_formats
        $<$<PLATFORM_ID:Windows>:velmor::image_codecs>
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
# Characters the embedded typefaces lack are drawn from the system's fonts,
# found through fontconfig on Linux (platform/SystemFonts.cpp).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VELMOR_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(VelmorSynth PRIVATE PkgConfig::VELMOR_FONTCONFIG)
endif()
# Link-time optimisation for what ships; a development build may switch it off
# to link in seconds.
if(VELMOR_LTO)
    target_link_libraries(VelmorSynth PUBLIC juce::juce_recommended_lto_flags)
endif()

# What the tools and tests link: the shared code with the include paths and
# definitions of the JUCE modules, but without compiling the modules again.
add_library(velmor_shared INTERFACE)
target_link_libraries(velmor_shared INTERFACE VelmorSynth)
target_include_directories(velmor_shared INTERFACE $<TARGET_PROPERTY:VelmorSynth,INCLUDE_DIRECTORIES>)
target_compile_definitions(velmor_shared INTERFACE $<TARGET_PROPERTY:VelmorSynth,COMPILE_DEFINITIONS>)
target_compile_options(velmor_shared INTERFACE $<TARGET_PROPERTY:VelmorSynth,COMPILE_OPTIONS>)


include(${CMAKE_CURRENT_LIST_DIR}/PatchedPluginClient.cmake)
