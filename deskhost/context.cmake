# The application context: configuration data, policy text and access decisions. Plain C++, no
# platform library, so the program's configuration and its tests need nothing of the host's backends.
add_library(deskhost_context STATIC src/context.cpp)
target_include_directories(deskhost_context PUBLIC include)
target_compile_features(deskhost_context PUBLIC cxx_std_23)

add_executable(deskhost_context_test tests/context_test.cpp)
target_link_libraries(deskhost_context_test PRIVATE deskhost_context GTest::gtest_main)
gtest_discover_tests(deskhost_context_test)
