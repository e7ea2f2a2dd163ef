# Menus, the tray icon and global shortcuts: the accelerator parser in the public library, the
# GTK / AppIndicator / X11 pieces in deskhost_gtk, the in-memory fakes in deskhost_testing.

pkg_check_modules(DESKHOST_DESKTOP REQUIRED IMPORTED_TARGET
    gtk+-3.0 gdk-x11-3.0 ayatana-appindicator3-0.1 x11)

target_sources(deskhost PRIVATE src/accelerator.cpp)

target_sources(deskhost_testing PRIVATE
    src/testing/fake_menu.cpp
    src/testing/fake_tray.cpp
    src/testing/fake_shortcuts.cpp
)

add_executable(deskhost_accelerator_test tests/accelerator_test.cpp)
target_link_libraries(deskhost_accelerator_test PRIVATE deskhost GTest::gtest_main)
gtest_discover_tests(deskhost_accelerator_test TEST_PREFIX deskhost.)

target_sources(deskhost_gtk PRIVATE
    src/gtk/gtk_menu.cpp
    src/gtk/gtk_tray.cpp
    src/gtk/x11_shortcuts.cpp
)
target_link_libraries(deskhost_gtk PRIVATE PkgConfig::DESKHOST_DESKTOP)

# Tests under a display of their own (Xvfb, a compositor and a session bus), each suite one test.
add_library(deskhost_desktop_test_support STATIC
    tests/tools/gtk_test_main.cpp
    tests/tools/main_loop.cpp
    tests/tools/fake_status_notifier_watcher.cpp
    tests/tools/png_image.cpp
)
target_include_directories(deskhost_desktop_test_support PUBLIC tests/tools src)
target_link_libraries(deskhost_desktop_test_support
    PUBLIC deskhost_gtk deskhost_testing GTest::gtest PkgConfig::DESKHOST_DESKTOP)

add_executable(deskhost_grab_key tests/tools/grab_key.cpp)
target_link_libraries(deskhost_grab_key PRIVATE PkgConfig::DESKHOST_DESKTOP)

# A status area for scripts, which click the tray's menu through it (scripts/soak).
add_executable(deskhost_status_area
    tests/tools/status_area.cpp
    tests/tools/main_loop.cpp
    tests/tools/fake_status_notifier_watcher.cpp)
target_link_libraries(deskhost_status_area PRIVATE PkgConfig::DESKHOST_DESKTOP)

foreach(suite menu tray tray_bus shortcut)
    add_executable(deskhost_${suite}_test tests/${suite}_test.cpp)
    target_link_libraries(deskhost_${suite}_test PRIVATE deskhost_desktop_test_support)
endforeach()
target_compile_definitions(deskhost_shortcut_test
    PRIVATE DESKHOST_GRAB_KEY="$<TARGET_FILE:deskhost_grab_key>")
add_dependencies(deskhost_shortcut_test deskhost_grab_key)

# One test per suite; the fakes' suites need no display but share the executables.
foreach(entry menu:GtkMenusTest menu:FakeMenus tray:GtkTrayTest tray:FakeTray
        tray_bus:GtkTrayBusTest shortcut:X11ShortcutsTest shortcut:FakeShortcuts)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 suite_file)
    list(GET entry 1 suite)
    add_test(NAME deskhost.${suite}
        COMMAND ${TOVIKIN_WITH_DISPLAY} $<TARGET_FILE:deskhost_${suite_file}_test>
                --gtest_filter=${suite}.*)
endforeach()

# The menus again under the address sanitizer, which sees a menu item used after it was freed.
set(DESKHOST_MENU_SANITIZED_SOURCES
    src/app/boundary.cpp
    src/gtk/gtk_main_thread.cpp
    src/gtk/gtk_menu.cpp
    src/testing/fake_main_thread.cpp
    src/testing/fake_menu.cpp
    tests/tools/gtk_test_main.cpp
    tests/tools/main_loop.cpp
    tests/menu_test.cpp)
set(DESKHOST_ADDRESS_SANITIZER -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
add_executable(deskhost_menu_test_address ${DESKHOST_MENU_SANITIZED_SOURCES})
target_include_directories(deskhost_menu_test_address PRIVATE include src tests/tools)
target_compile_options(deskhost_menu_test_address PRIVATE ${DESKHOST_ADDRESS_SANITIZER})
target_link_options(deskhost_menu_test_address PRIVATE ${DESKHOST_ADDRESS_SANITIZER})
target_link_libraries(deskhost_menu_test_address
    PRIVATE GTest::gtest PkgConfig::DESKHOST_DESKTOP Threads::Threads)
add_test(NAME deskhost.address-sanitizer.GtkMenusTest
    COMMAND ${TOVIKIN_WITH_DISPLAY} $<TARGET_FILE:deskhost_menu_test_address>
            --gtest_filter=GtkMenusTest.*)
# GTK keeps memory to the end of the process by design; only misuse counts here.
set_tests_properties(deskhost.address-sanitizer.GtkMenusTest
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
