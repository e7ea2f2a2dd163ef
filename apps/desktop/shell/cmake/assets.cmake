# The built-in configuration and the embedded page. The page's build folder is compressed into a
# generated table at build time; that table and `main::inner` become part of tovikin_shell.

pkg_check_modules(TOVIKIN_BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(TOVIKIN_BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(TOVIKIN_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

get_filename_component(TOVIKIN_PAGE_DIST "${CMAKE_CURRENT_SOURCE_DIR}/../dist" ABSOLUTE)
if(NOT EXISTS "${TOVIKIN_PAGE_DIST}/index.html")
    message(FATAL_ERROR "${TOVIKIN_PAGE_DIST}/index.html is missing: build the page first: make page")
endif()
# Every page build renames its script and stylesheet, so the list is checked again at each build.
file(GLOB_RECURSE tovikin_page_files CONFIGURE_DEPENDS "${TOVIKIN_PAGE_DIST}/*")

set(TOVIKIN_STARTUP_SCRIPT "${PROJECT_SOURCE_DIR}/deskhost/src/bridge/startup.js" CACHE FILEPATH
    "The host's injected start-up script, whose digest the content security policy allows")
set(tovikin_window_icon "${CMAKE_CURRENT_SOURCE_DIR}/icons/window-icon-32.rgba")
set(tovikin_tray_icon "${CMAKE_CURRENT_SOURCE_DIR}/icons/tray.png")
set(tovikin_embedded_source "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets.cpp")

add_executable(embed_assets tools/embed_assets.cpp)
target_compile_features(embed_assets PRIVATE cxx_std_23)
target_link_libraries(embed_assets PRIVATE PkgConfig::TOVIKIN_BROTLIENC PkgConfig::TOVIKIN_GLIB)

# The table is rewritten only when its content changed and the stamp marks the run, so a page
# built again to the same files recompiles and relinks nothing.
set(tovikin_embedded_stamp "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets.stamp")
add_custom_command(
    OUTPUT "${tovikin_embedded_stamp}"
    BYPRODUCTS "${tovikin_embedded_source}"
    COMMAND embed_assets --dist "${TOVIKIN_PAGE_DIST}" --startup-script "${TOVIKIN_STARTUP_SCRIPT}"
            --window-icon "${tovikin_window_icon}" --tray-icon "${tovikin_tray_icon}"
            --output "${tovikin_embedded_source}"
    COMMAND ${CMAKE_COMMAND} -E touch "${tovikin_embedded_stamp}"
    DEPENDS embed_assets ${tovikin_page_files} "${TOVIKIN_STARTUP_SCRIPT}" "${tovikin_window_icon}"
            "${tovikin_tray_icon}"
    COMMENT "Embedding the page, the start-up script's digest and the icons"
    VERBATIM)
add_custom_target(tovikin_embedded_assets DEPENDS "${tovikin_embedded_stamp}")
add_dependencies(tovikin_shell tovikin_embedded_assets)

target_sources(tovikin_shell PRIVATE
    config/app_config.cpp
    src/assets.cpp
    src/main.cpp
    "${tovikin_embedded_source}")
target_include_directories(tovikin_shell PUBLIC config)
target_link_libraries(tovikin_shell PUBLIC deskhost_context PRIVATE PkgConfig::TOVIKIN_BROTLIDEC)

add_executable(tovikin_context_test tests/assets_test.cpp tests/app_context_test.cpp)
target_compile_definitions(tovikin_context_test PRIVATE
    TOVIKIN_PAGE_DIST="${TOVIKIN_PAGE_DIST}"
    TOVIKIN_STARTUP_SCRIPT="${TOVIKIN_STARTUP_SCRIPT}")
target_link_libraries(tovikin_context_test PRIVATE
    tovikin_shell PkgConfig::TOVIKIN_BROTLIENC PkgConfig::TOVIKIN_GLIB GTest::gtest_main)
gtest_discover_tests(tovikin_context_test)
