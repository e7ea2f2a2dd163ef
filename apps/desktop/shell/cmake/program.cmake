# The program itself: the command handler, the setup hook, the tray and the builder that start-up
# uses (in tovikin_shell, so the tests run them on the in-memory platform), start-up on the real
# platform, the `tovikin` executable, and their tests.

target_sources(tovikin_shell PRIVATE
    src/app/builder.cpp
    src/app/dispatch.cpp
    src/app/pet_start.cpp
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

# The built program, started on a display of its own, as a user uses it. What the tests know of
# the page (where the scene draws its parts, the menu texts) comes from the page's own modules;
# the pet window's size at the standard scale is the one the built-in configuration gives.
find_program(TOVIKIN_NODE node REQUIRED)
get_filename_component(TOVIKIN_PAGE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/../page" ABSOLUTE)
file(GLOB_RECURSE tovikin_page_sources CONFIGURE_DEPENDS "${TOVIKIN_PAGE_DIR}/src/*.ts")
set(tovikin_page_facts "${CMAKE_CURRENT_BINARY_DIR}/generated/page_facts.json")
add_custom_command(
    OUTPUT "${tovikin_page_facts}"
    COMMAND ${TOVIKIN_NODE} tools/desktop-test-facts.mjs 400 340 "${tovikin_page_facts}"
    WORKING_DIRECTORY "${TOVIKIN_PAGE_DIR}"
    DEPENDS "${TOVIKIN_PAGE_DIR}/tools/desktop-test-facts.mjs" ${tovikin_page_sources}
    COMMENT "Reading the page's facts for the program's tests"
    VERBATIM)
add_custom_target(tovikin_page_facts DEPENDS "${tovikin_page_facts}")

add_library(tovikin_program_harness STATIC tests/support/program_harness.cpp)
target_include_directories(tovikin_program_harness PUBLIC tests)
target_compile_definitions(tovikin_program_harness PRIVATE
    TOVIKIN_PROGRAM="$<TARGET_FILE:tovikin>"
    TOVIKIN_PAGE_FACTS="${tovikin_page_facts}"
    TOVIKIN_TEST_PICTURES="${CMAKE_BINARY_DIR}/test-pictures")
target_link_libraries(tovikin_program_harness
    PUBLIC deskhost_desktop_test_support deskhost_test_support nlohmann_json::nlohmann_json)
add_dependencies(tovikin_program_harness tovikin tovikin_page_facts)

# One test per case, each on a display of its own; a case runs the program's web process, which
# keeps about two cores busy while it draws.
function(tovikin_program_tests suite file)
    add_executable(tovikin_${file} tests/${file}.cpp)
    target_link_libraries(tovikin_${file} PRIVATE tovikin_program_harness)
    foreach(name ${ARGN})
        add_test(NAME tovikin.${suite}.${name}
            COMMAND ${TOVIKIN_WITH_DISPLAY} $<TARGET_FILE:tovikin_${file}>
                    --gtest_filter=${suite}.${name})
        set_tests_properties(tovikin.${suite}.${name} PROPERTIES PROCESSORS 2)
    endforeach()
endfunction()

tovikin_program_tests(ProgramStartTest program_start_test
    StartsAndShowsThePetWindow
    ThePetIsCentredOrRestoredAtTheSizeOfItsScale
    StartsInAWaylandSessionThroughX11
    EndsWith101WhenItCannotStart
    AnUnusableTemporaryFolderNeitherKeepsThePetAwayNorLeavesAFolder
    NoVariableOfTheEnvironmentMakesTheStartAnythingElse
    TheTrayItemAndItsMenuAreSeenOverDBusAndQuitEndsWithZero
    TheTrayIconLeavesNoFileHoweverTheProgramEnds)
target_compile_definitions(tovikin_program_start_test PRIVATE
    TOVIKIN_TRAY_PNG="${CMAKE_CURRENT_SOURCE_DIR}/icons/tray.png")
tovikin_program_tests(ProgramKeysTest program_keys_test
    WithConsentTheStruckKeyLightsWhileHeld
    WithoutConsentAPawStrikesButNoKeyLights
    PrivacyModeFromTheMenuAndTheShortcutLightsNoKeyAndShowsItsBadge)
tovikin_program_tests(ProgramReloadTest program_reload_test
    AReloadAfterTheWebProcessesEndedOpensShowsAndFocusesNoWindow
    ThePetPageLoadedAgainShowsTheStateDisplayWhileDebugIsTicked)
tovikin_program_tests(ProgramMenuTest program_menu_test
    TheRightClickMenuOpensSettingsWhoseLanguageRetitlesMenuAndWindows
    ThePetShownFromTheTrayLeavesTheFocusWhereSettingsTakeIt)
tovikin_program_tests(ProgramFilesTest program_files_test
    ARunLeavesNothingButItsTwoFiles)
tovikin_program_tests(WindowManagers/ProgramPlaceTest program_place_test
    APlacePartlyOffTheScreenHoldsAtStartAndThroughShowAndHide/openbox
    APlacePartlyOffTheScreenHoldsAtStartAndThroughShowAndHide/xfwm4
    ShowAndHideAfterASizeChangeKeepThePlace/openbox
    ShowAndHideAfterASizeChangeKeepThePlace/xfwm4
    AMinimizedPetComesBackFromShowAtItsPlaceWithoutTakingTheFocus/openbox
    AMinimizedPetComesBackFromShowAtItsPlaceWithoutTakingTheFocus/xfwm4
    APetTheWindowManagerTakesInAgainKeepsItsPlace/openbox
    APetTheWindowManagerTakesInAgainKeepsItsPlace/xfwm4
    EveryStartKeepsTheSavedPlace/openbox
    EveryStartKeepsTheSavedPlace/xfwm4)
tovikin_program_tests(ProgramPointerTest program_pointer_test
    DraggingThePetMovesItsWindowAndTheNextStartPutsItThere
    APressHeldOnTheHeadPetsTheCatWhichClosesItsEyes)

# The look of the program's pet window against a reference drawn the way the pet is meant to look:
# the scene on an antialiased canvas with the rim of four unblurred CSS drop shadows, with a clock
# that stands still, in a host that opens the pet window as the program does (never shipped). The
# pictures are compared by scripts/look/compare-look, which the pet benchmark also uses.
file(GLOB tovikin_look_page_sources CONFIGURE_DEPENDS "${TOVIKIN_PAGE_DIR}/tests/look/reference-page/*")
set(tovikin_look_reference "${CMAKE_BINARY_DIR}/look-reference")
add_custom_command(
    OUTPUT "${tovikin_look_reference}/index.html"
    COMMAND ${TOVIKIN_NODE} tests/look/build-reference.mjs "${tovikin_look_reference}"
    WORKING_DIRECTORY "${TOVIKIN_PAGE_DIR}"
    DEPENDS "${TOVIKIN_PAGE_DIR}/tests/look/build-reference.mjs" ${tovikin_look_page_sources}
            ${tovikin_page_sources}
    COMMENT "Building the reference page of the pet's look"
    VERBATIM)
add_custom_target(tovikin_look_reference_page DEPENDS "${tovikin_look_reference}/index.html")
add_executable(tovikin_look_reference_host tests/support/look_reference_host.cpp)
target_link_libraries(tovikin_look_reference_host PRIVATE tovikin_shell deskhost_gtk deskhost_file_assets)
add_dependencies(tovikin_look_reference_host tovikin_look_reference_page)

tovikin_program_tests(Looks/ProgramLookTest program_look_test
    DrawsLikeTheReference/TuxedoAtScale1
    DrawsLikeTheReference/WhiteAtScale1
    DrawsLikeTheReference/TuxedoAtScale1_6
    DrawsLikeTheReference/WhiteAtScale1_6
    DrawsLikeTheReference/TuxedoOnADoubleScaleDesktop
    DrawsLikeTheReference/WhiteOnADoubleScaleDesktop)
target_compile_definitions(tovikin_program_look_test PRIVATE
    TOVIKIN_LOOK_REFERENCE_HOST="$<TARGET_FILE:tovikin_look_reference_host>"
    TOVIKIN_LOOK_REFERENCE_PAGE="${tovikin_look_reference}"
    TOVIKIN_COMPARE_LOOK="${PROJECT_SOURCE_DIR}/scripts/look/compare-look")
add_dependencies(tovikin_program_look_test tovikin_look_reference_host)

# Tells whether a file of the program holds a whole record as the program writes it (scripts/soak).
add_executable(tovikin_file_check tools/file_check.cpp)
target_link_libraries(tovikin_file_check PRIVATE tovikin_shell)
