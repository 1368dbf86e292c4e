# The Windows build's tests run under Wine: in a private prefix inside the
# build folder, made once by the fixture wine.prefix, and each program on a
# virtual display of its own (Wine needs one for any window, even hidden).
set(VELMOR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(VELMOR_WINE_ENVIRONMENT "WINEPREFIX=${VELMOR_WINEPREFIX}" "WINEDLLOVERRIDES=mscoree,mshtml=" "WINEDEBUG=-all")
find_program(VELMOR_XVFB_RUN xvfb-run REQUIRED)
set(VELMOR_WINE_DISPLAY ${VELMOR_XVFB_RUN} --auto-servernum "--server-args=-screen 0 2560x1600x24")

if(NOT TEST wine.prefix)
    add_test(NAME wine.prefix COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh "${VELMOR_WINEPREFIX}")
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
endif()

# A Linux path as Windows programs under Wine see it (drive Z: is /).
function(velmor_wine_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# velmor_add_wine_test(NAME <name> COMMAND <target or program> [args...]
#                      [ENVIRONMENT <var=value>...] [TIMEOUT <s>])
function(velmor_add_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT")
    list(POP_FRONT arg_COMMAND program)
    if(TARGET ${program})
        set(program "$<TARGET_FILE:${program}>")
    endif()
    add_test(NAME ${arg_NAME}
        COMMAND ${VELMOR_WINE_DISPLAY} ${CMAKE_CROSSCOMPILING_EMULATOR} "${program}" ${arg_COMMAND})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 900)
    endif()
    set_tests_properties(${arg_NAME} PROPERTIES
        ENVIRONMENT "${VELMOR_WINE_ENVIRONMENT};${arg_ENVIRONMENT}"
        FIXTURES_REQUIRED wine
        TIMEOUT ${arg_TIMEOUT})
endfunction()
