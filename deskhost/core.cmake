# The host's core: application, windows, web views, page bridge, tasks, paths and main-thread
# posting, as a public interface (`deskhost`), its GTK implementation (`deskhost_gtk`) and an
# in-memory fake for the program's unit tests (`deskhost_testing`).

find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DESKHOST_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 x11)

add_library(deskhost STATIC
    src/app/app.cpp
    src/app/app_core.cpp
    src/app/boundary.cpp
    src/app/window.cpp
    src/bridge/json_text.cpp
    src/bridge/page_request.cpp
    src/bridge/responder.cpp
    src/paths.cpp
)
target_include_directories(deskhost
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost PUBLIC deskhost_context nlohmann_json::nlohmann_json Threads::Threads)

# The page's start-up script, embedded as a string constant so it never lives in C++ literals.
set(DESKHOST_STARTUP_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/startup.js)
set(DESKHOST_STARTUP_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/startup_script.cpp)
add_custom_command(
    OUTPUT ${DESKHOST_STARTUP_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${DESKHOST_STARTUP_SCRIPT} -DOUTPUT=${DESKHOST_STARTUP_SOURCE}
            -DNAMESPACE=deskhost::bridge -DNAME=startup_script
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${DESKHOST_STARTUP_SCRIPT} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding the page's start-up script"
    VERBATIM)

add_library(deskhost_gtk STATIC
    src/gtk/gtk_backend.cpp
    src/gtk/gtk_main_thread.cpp
    src/gtk/gtk_offline.cpp
    src/gtk/gtk_scheme.cpp
    src/gtk/gtk_web_window.cpp
    src/gtk/x11_pointer.cpp
    ${DESKHOST_STARTUP_SOURCE}
)
target_include_directories(deskhost_gtk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_gtk PUBLIC deskhost PRIVATE PkgConfig::DESKHOST_GTK)

add_library(deskhost_testing STATIC
    src/testing/fake_backend.cpp
    src/testing/fake_main_thread.cpp
    src/testing/fake_window.cpp
    src/testing/fake_work_queue.cpp
)
target_include_directories(deskhost_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_testing PUBLIC deskhost)

# Tests. The fake-backed ones run anywhere; the GTK ones run on a display of their own.
# Serves test and measurement pages from files on disk.
add_library(deskhost_file_assets STATIC tests/support/file_assets.cpp)
target_include_directories(deskhost_file_assets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(deskhost_file_assets PUBLIC deskhost_context)

add_library(deskhost_test_support STATIC
    tests/support/host_harness.cpp
    tests/support/filter_files.cpp
    tests/support/framing_window_manager.cpp
    tests/support/small_file_system.cpp
    tests/support/loopback_server.cpp
    tests/support/web_processes.cpp
    tests/support/x_screen.cpp
)
target_include_directories(deskhost_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(deskhost_test_support
    PRIVATE DESKHOST_TEST_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/tests/pages")
target_link_libraries(deskhost_test_support
    PUBLIC deskhost_gtk deskhost_file_assets GTest::gtest PRIVATE PkgConfig::DESKHOST_GTK)

# One test per group of the GTest suite `suite` in <name>_test, each in a process of its own on a
# display of its own.
function(deskhost_display_tests name suite)
    foreach(group ${ARGN})
        add_test(NAME ${name}.${group}
            COMMAND ${TOVIKIN_WITH_DISPLAY} $<TARGET_FILE:${name}_test>
                    --gtest_filter=${suite}.${group})
    endforeach()
endfunction()

add_executable(deskhost_gtk_host_test tests/gtk_host_test.cpp)
target_link_libraries(deskhost_gtk_host_test
    PRIVATE deskhost_test_support GTest::gtest_main PkgConfig::DESKHOST_GTK)
deskhost_display_tests(deskhost_gtk_host GtkHost
        PetWindowComesUpHiddenThenShowsTransparentAndKeptAbove
        PageCommandsGetRepliesAndErrorTexts
        RequestTextsAreTakenWholeAndRepliesAndEventsKeepTheirMembersInOrder
        EventsReachOnlyTheirWindowAndTheAccessListHolds
        EventsSentAtOnceFromManyThreadsArriveWholeAndInOrder
        DraggingThePageMovesTheWindowAndReportsTheMoves
        AWindowPlacedElsewhereAsItMapsIsPutBackAndAPlaceThatHoldsIsReported
        AFrameAWindowManagerIsStillBuildingIsNoPlaceOfTheWindow
        AWindowAWindowManagerTakesInKeepsItsPlace
        WindowOperationsFromAnotherThreadTakeEffect
        AMenuPopsUpAtThePointerOverTheWindowWhosePageAskedForIt
        AMenuAskedForWithoutAPressPopsUpAtThePointer
        AWindowReopenedWhenItsPredecessorEndsStaysKnownToTheHost
        PageRepliesAreLetGoOfOnTheMainThreadOnly
        ThePointerIsReadOffTheMainThreadWithoutWaitingForIt
        StartsOnX11InAWaylandSession
        AFailingSetupHookEndsTheLoopWithStatus101)

# A separate program to drag links from onto the host's windows.
add_executable(deskhost_drag_source tests/tools/drag_source.cpp)
target_link_libraries(deskhost_drag_source PRIVATE PkgConfig::DESKHOST_GTK)

add_executable(deskhost_web_view_test tests/web_view_test.cpp)
target_compile_definitions(deskhost_web_view_test
    PRIVATE DESKHOST_DRAG_SOURCE="$<TARGET_FILE:deskhost_drag_source>")
add_dependencies(deskhost_web_view_test deskhost_drag_source)
target_link_libraries(deskhost_web_view_test
    PRIVATE deskhost_test_support GTest::gtest_main PkgConfig::DESKHOST_GTK)
deskhost_display_tests(deskhost_web_view GtkWebView
        APageCannotTakeItsWindowElsewhere
        NoRequestOrConnectionOfAPageLeavesTheHost
        ALinkOrFileDroppedOnAWindowNeverReplacesItsPage
        APageFromElsewhereGetsNoBridgeAndNoCommand
        AWebProcessThatDiesIsReplacedAndThePageShownAgain
        AfterItsWebProcessDiesAWindowShowsItsOwnPageWhateverAddressThePageSet
        WebProcessesRasterizeInTheThreadsThatDrawWhateverTheUsersEnvironmentSays)

add_executable(deskhost_app_test tests/app_test.cpp)
target_include_directories(deskhost_app_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_app_test PRIVATE deskhost_testing GTest::gtest_main)
gtest_discover_tests(deskhost_app_test TEST_PREFIX deskhost.)

add_executable(deskhost_paths_test tests/paths_test.cpp)
target_link_libraries(deskhost_paths_test PRIVATE deskhost GTest::gtest_main)
gtest_discover_tests(deskhost_paths_test TEST_PREFIX deskhost.)

# The network filter compiled in a process of its own, in the surroundings a test gives it.
add_executable(deskhost_network_filter tests/tools/network_filter.cpp)
target_include_directories(deskhost_network_filter PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_network_filter PRIVATE deskhost_gtk PkgConfig::DESKHOST_GTK)

# Pieces of the GTK platform that need no display.
add_executable(deskhost_gtk_unit_test
    tests/main_thread_test.cpp tests/network_filter_test.cpp tests/scheme_test.cpp)
target_include_directories(deskhost_gtk_unit_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_definitions(deskhost_gtk_unit_test
    PRIVATE DESKHOST_NETWORK_FILTER="$<TARGET_FILE:deskhost_network_filter>")
add_dependencies(deskhost_gtk_unit_test deskhost_network_filter)
target_link_libraries(deskhost_gtk_unit_test
    PRIVATE deskhost_gtk deskhost_test_support GTest::gtest_main PkgConfig::DESKHOST_GTK)
gtest_discover_tests(deskhost_gtk_unit_test TEST_PREFIX deskhost.)

# The window that bench/bench-host.sh measures (`make bench`); not a test.
add_executable(deskhost_bench_host bench/bench_host.cpp)
target_compile_definitions(deskhost_bench_host PRIVATE
    DESKHOST_BENCH_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/bench/pages"
    DESKHOST_THREE_MODULE="${CMAKE_CURRENT_SOURCE_DIR}/../apps/desktop/page/node_modules/three/build/three.module.js")
target_link_libraries(deskhost_bench_host
    PRIVATE deskhost_gtk deskhost_file_assets PkgConfig::DESKHOST_GTK)
