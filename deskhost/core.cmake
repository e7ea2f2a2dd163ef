# The host's core: application, windows, web views, page bridge, tasks, paths and main-thread
# posting, as a public interface (`deskhost`), its GTK implementation (`deskhost_gtk`) and an
# in-memory fake for the program's unit tests (`deskhost_testing`).

find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DESKHOST_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 x11)

add_library(deskhost STATIC
    src/app/app.cpp
    src/app/app_core.cpp
    src/app/window.cpp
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
    src/gtk/gtk_main_thread.cpp
    ${DESKHOST_STARTUP_SOURCE}
)
target_include_directories(deskhost_gtk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_gtk PUBLIC deskhost PRIVATE PkgConfig::DESKHOST_GTK)

add_library(deskhost_testing STATIC
    src/testing/fake_backend.cpp
    src/testing/fake_main_thread.cpp
    src/testing/fake_window.cpp
)
target_include_directories(deskhost_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(deskhost_testing PUBLIC deskhost)
