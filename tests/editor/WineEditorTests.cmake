# The editor suite and the snapshot tool of the Windows build, under Wine on a
# virtual display (the same tests as on Linux, see CMakeLists.txt).
velmor_wine_path(_settings ${CMAKE_BINARY_DIR}/editor-test-settings)
set(_environment "VELMOR_SETTINGS_DIR=${_settings}" "${VELMOR_TEST_MANIFEST}")

velmor_add_wine_test(NAME editor-tests COMMAND velmor-editor-tests
    ENVIRONMENT ${_environment} "VELMOR_UPDATE_TEST=0.0.0" TIMEOUT 600)

velmor_wine_path(_out ${CMAKE_BINARY_DIR})
velmor_add_wine_test(NAME snapshot-writes-png
    COMMAND velmor-snapshot --program 1 --notes 48,52,55,60 --scale 0.5 --out ${_out}/snapshot-test.png
    ENVIRONMENT ${_environment})
set_tests_properties(snapshot-writes-png PROPERTIES
    PASS_REGULAR_EXPRESSION "wrote .*snapshot-test.png \\(740 x 468, program 1 ")

velmor_add_wine_test(NAME snapshot-update-notice
    COMMAND velmor-snapshot --update-notice --size 740x468 --out ${_out}/snapshot-update-notice.png
    ENVIRONMENT ${_environment})
set_tests_properties(snapshot-update-notice PROPERTIES
    PASS_REGULAR_EXPRESSION "wrote .*snapshot-update-notice.png \\(740 x 468, .*showing the update notice for 1.1.0")

velmor_add_wine_test(NAME snapshot-held-chord-status
    COMMAND velmor-snapshot --program "Warm Pad" --notes 48,55,60,64 --ticks 20 --scale 0.5
        --out ${_out}/snapshot-chord.png
    ENVIRONMENT ${_environment})
set_tests_properties(snapshot-held-chord-status PROPERTIES
    PASS_REGULAR_EXPRESSION "status: UNISON '5 voices [^']*' FILTER 'now [0-9.]+ k?Hz' ENVELOPE '4 voices'")
