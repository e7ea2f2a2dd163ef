# What is installed and how the Debian package is made: the program, its desktop entry and its
# icons in the sizes the desktop looks up. Included from the top level, where CPack reads the
# settings; nothing else of the build (tests, benchmarks, tools) is installed.

include(GNUInstallDirs)
# Installing and packaging need only the program (`make install` and `make package` build it
# first), not every test and benchmark of the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(tovikin_shell_dir "${CMAKE_CURRENT_LIST_DIR}/..")
set(tovikin_app_id com.vastremolkin.tovikin)

install(TARGETS tovikin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${tovikin_shell_dir}/linux/${tovikin_app_id}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The double-density 128-pixel icon is the 256-pixel one.
foreach(icon IN ITEMS "32x32:32x32" "128x128:128x128" "128x128@2x:256x256")
    string(REPLACE ":" ";" icon "${icon}")
    list(GET icon 0 file)
    list(GET icon 1 size)
    install(FILES "${tovikin_shell_dir}/icons/${file}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
            RENAME "${tovikin_app_id}.png")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovikin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Tovikin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tovikin桌面陪伴宠物")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A small 3D cat sits behind a model keyboard and mouse in a transparent window\n"
    "that stays above the others. While you type or click anywhere, its paws type\n"
    "along.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Tovikin)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows show Chinese, Japanese and Korean texts, which need a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
include(CPack)
