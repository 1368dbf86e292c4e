# The Windows build's tests run under Wine: in a private prefix inside the
# build folder, made by the fixture wine.prefix together with the one virtual
# display they share (Wine needs one for any window, even a hidden one).
set(VELMOR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(VELMOR_WINE_ENVIRONMENT "WINEPREFIX=${VELMOR_WINEPREFIX}" "WINEDLLOVERRIDES=mscoree,mshtml=" "WINEDEBUG=-all")
set(VELMOR_WINE_RUN bash ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh run "${VELMOR_WINEPREFIX}")

if(NOT TEST wine.prefix)
    add_test(NAME wine.prefix COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh start "${VELMOR_WINEPREFIX}")
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
    add_test(NAME wine.stop COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh stop "${VELMOR_WINEPREFIX}")
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endif()

# A Linux path as Windows programs under Wine see it (drive Z: is /).
function(velmor_wine_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# velmor_add_wine_test(NAME <name> COMMAND <target> [args...]
#                      [ENVIRONMENT <var=value>...] [TIMEOUT <s>])
function(velmor_add_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT")
    list(POP_FRONT arg_COMMAND program)
    # The target may be defined later in the project.
    add_test(NAME ${arg_NAME} COMMAND ${VELMOR_WINE_RUN} "$<TARGET_FILE:${program}>" ${arg_COMMAND})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 900)
    endif()
    set_tests_properties(${arg_NAME} PROPERTIES
        ENVIRONMENT "${VELMOR_WINE_ENVIRONMENT};${arg_ENVIRONMENT}"
        FIXTURES_REQUIRED wine
        TIMEOUT ${arg_TIMEOUT})
endfunction()
