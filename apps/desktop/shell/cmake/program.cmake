# The program itself: the command handler, the setup hook, the tray and the builder that start-up
# uses (in tovikin_shell, so the tests run them on the in-memory platform), start-up on the real
# platform, the `tovikin` executable, and their tests.

target_sources(tovikin_shell PRIVATE
    src/app/builder.cpp
    src/app/dispatch.cpp
    src/app/setup_hook.cpp
    src/tray/tray.cpp
)
target_link_libraries(tovikin_shell PUBLIC deskhost)

add_library(tovikin_startup STATIC src/app/startup.cpp)
target_link_libraries(tovikin_startup PUBLIC tovikin_shell PRIVATE deskhost_gtk)

add_executable(tovikin src/app/entry.cpp)
target_link_libraries(tovikin PRIVATE tovikin_startup)

add_executable(tovikin_program_tests
    tests/dispatch_test.cpp
    tests/setup_hook_test.cpp
    tests/startup_test.cpp
    tests/tray_test.cpp
)
target_compile_definitions(tovikin_program_tests PRIVATE
    TOVIKIN_TRAY_PNG="${CMAKE_CURRENT_SOURCE_DIR}/icons/tray.png")
target_link_libraries(tovikin_program_tests
    PRIVATE tovikin_startup deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_program_tests TEST_PREFIX tovikin.)

# The built program, started on a display of its own; one test per case.
add_executable(tovikin_program_start_test tests/program_start_test.cpp)
target_compile_definitions(tovikin_program_start_test PRIVATE
    TOVIKIN_PROGRAM="$<TARGET_FILE:tovikin>")
target_link_libraries(tovikin_program_start_test PRIVATE deskhost_desktop_test_support)
add_dependencies(tovikin_program_start_test tovikin)
foreach(name
        StartsAndShowsThePetWindow
        StartsInAWaylandSessionThroughX11
        EndsWith101WhenItCannotStart
        TheTrayItemAndItsMenuAreSeenOverDBusAndQuitEndsWithZero)
    add_test(NAME tovikin.ProgramStartTest.${name}
        COMMAND ${TOVIKIN_WITH_DISPLAY} $<TARGET_FILE:tovikin_program_start_test>
                --gtest_filter=ProgramStartTest.${name})
endforeach()

# Tells whether a file of the program holds a whole record as the program writes it (scripts/soak).
add_executable(tovikin_file_check tools/file_check.cpp)
target_link_libraries(tovikin_file_check PRIVATE tovikin_shell)
