# The back end's modules: the preferences record with its JSON forms and file, the input model,
# the lock helper shared records sit behind, and the settings services on the desktop host.

find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)

target_sources(tovikin_shell PRIVATE
    src/settings/preferences.cpp
    src/settings/preferences_json.cpp
    src/settings/preferences_file.cpp
    src/files/small_file.cpp
    src/json/events.cpp
    src/input_model.cpp
    src/settings/store.cpp
    src/settings/settings_window.cpp
    src/settings/menu_labels.cpp
)
# The input model speaks the event-tap library's key names.
target_link_libraries(tovikin_shell PUBLIC quorvel nlohmann_json::nlohmann_json Threads::Threads)

add_executable(tovikin_core_tests
    tests/guarded_test.cpp
    tests/input_model_test.cpp
    tests/settings_preferences_test.cpp
    tests/settings_preferences_json_test.cpp
    tests/settings_preferences_file_test.cpp
)
target_link_libraries(tovikin_core_tests PRIVATE tovikin_shell GTest::gtest_main)
gtest_discover_tests(tovikin_core_tests)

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

# The settings services against the host's in-memory platform.
add_executable(tovikin_settings_tests
    tests/settings_store_test.cpp
    tests/settings_window_test.cpp
    tests/settings_menu_labels_test.cpp
)
target_link_libraries(tovikin_settings_tests PRIVATE tovikin_shell deskhost_testing GTest::gtest_main)
gtest_discover_tests(tovikin_settings_tests TEST_PREFIX settings.)
