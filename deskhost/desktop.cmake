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
gtest_discover_tests(deskhost_accelerator_test)
