# The back end's core modules: the preferences record with its JSON forms and file, the input
# model and the input controller, and the lock helper shared records sit behind.

find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)

# Input capture: the input model and the input module. Its objects leave the event-tap library's
# platform layer open: the shell links `quorvel`, tests that play the system link its stand-in
# build instead.
add_library(tovikin_input OBJECT
    src/input_model.cpp
    src/input/controller.cpp
    src/input/commands.cpp
    src/input/workers.cpp
    src/named_thread.cpp
)
target_include_directories(tovikin_input PUBLIC src
    $<TARGET_PROPERTY:quorvel,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_features(tovikin_input PUBLIC cxx_std_23)
target_link_libraries(tovikin_input PUBLIC deskhost nlohmann_json::nlohmann_json Threads::Threads)

target_sources(tovikin_shell PRIVATE
    src/settings/preferences.cpp
    src/settings/preferences_json.cpp
    src/settings/preferences_file.cpp
    src/files/small_file.cpp
    src/json/events.cpp
)
target_link_libraries(tovikin_shell PRIVATE tovikin_input
    PUBLIC quorvel deskhost nlohmann_json::nlohmann_json Threads::Threads)

add_executable(tovikin_core_tests
    tests/guarded_test.cpp
    tests/input_model_test.cpp
    tests/settings_preferences_test.cpp
    tests/settings_preferences_json_test.cpp
    tests/settings_preferences_file_test.cpp
    tests/files_temporary_test.cpp
)
target_link_libraries(tovikin_core_tests PRIVATE tovikin_shell GTest::gtest_main)
gtest_discover_tests(tovikin_core_tests)

# The input controller on the fake host, with the stand-in of Apple's functions as the system.
add_executable(tovikin_input_tests
    tests/input_channel_test.cpp
    tests/input_callback_test.cpp
    tests/input_workers_test.cpp
    tests/input_commands_test.cpp
)
target_link_libraries(tovikin_input_tests PRIVATE
    tovikin_input quorvel_on_standin deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_input_tests TEST_PREFIX input. PROPERTIES TIMEOUT 60)

# Counts heap allocations around the tap callback; it replaces operator new.
add_executable(tovikin_input_alloc_tests tests/input_callback_alloc_test.cpp)
target_link_libraries(tovikin_input_alloc_tests PRIVATE
    tovikin_input quorvel_on_standin deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_input_alloc_tests TEST_PREFIX input.)

# From the tap callback's entry to `props:state` handed to the host (`make bench`).
add_executable(bench_input_callback bench/bench_input_callback.cpp)
target_include_directories(bench_input_callback PRIVATE tests)
target_link_libraries(bench_input_callback PRIVATE
    tovikin_input quorvel_on_standin deskhost_testing)

# Input capture on the real host, on a display of its own: the pet window shows a page that
# records the events it gets, and the tests type and click through XTest in another window.
pkg_check_modules(TOVIKIN_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
add_library(tovikin_live_input STATIC tests/live_input.cpp)
target_compile_definitions(tovikin_live_input
    PRIVATE TOVIKIN_TEST_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/tests/pages")
target_include_directories(tovikin_live_input PUBLIC tests)
target_link_libraries(tovikin_live_input
    PUBLIC tovikin_shell deskhost_test_support PRIVATE PkgConfig::TOVIKIN_XTEST)

add_executable(tovikin_input_live_test tests/input_live_test.cpp)
target_link_libraries(tovikin_input_live_test PRIVATE tovikin_live_input GTest::gtest_main)
deskhost_display_tests(tovikin_input_live LiveInput
        KeysAndClicksInAnotherWindowReachThePetPage
        ConsentAndPrivacyDecideWhatThePetIsShownButNotItsTaps
        StartsAndStopsTwentyTimesWithoutLeftovers)

# Measured by bench/bench-input-live.sh on a display of its own; not named bench_*, as it needs one.
add_executable(tovikin_input_live_bench bench/input_live_bench.cpp)
target_link_libraries(tovikin_input_live_bench PRIVATE tovikin_live_input)

# Pet-window placement and its position file, written against the desktop host.
target_sources(tovikin_shell PRIVATE
    src/window/position.cpp
    src/window/placement.cpp
)
target_link_libraries(tovikin_shell PUBLIC deskhost)

add_executable(tovikin_window_tests
    tests/window_position_test.cpp
    tests/window_placement_test.cpp
)
target_link_libraries(tovikin_window_tests PRIVATE tovikin_shell deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_window_tests TEST_PREFIX "window.")

# The settings services: the preferences store, the settings window and the menu labels.
target_sources(tovikin_shell PRIVATE
    src/settings/store.cpp
    src/settings/settings_window.cpp
    src/settings/menu_labels.cpp
)

add_executable(tovikin_settings_tests
    tests/settings_store_test.cpp
    tests/settings_window_test.cpp
    tests/settings_menu_labels_test.cpp
)
target_link_libraries(tovikin_settings_tests PRIVATE tovikin_shell deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_settings_tests TEST_PREFIX settings.)
