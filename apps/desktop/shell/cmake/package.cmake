# What is installed and how the Debian package is made: the program, its desktop entry, its
# icons in the sizes the desktop looks up, its manual page, and the copyright file and changelog
# that every Debian package carries. Included from the top level, where CPack reads the settings;
# nothing else of the build (tests, benchmarks, tools) is installed.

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

# The manual page and the changelog are installed gzipped, at the highest compression and without
# the name and time gzip would store, so that every build packs the same bytes. They are made
# when CMake runs, not by a build target, as installing builds nothing but the program.
function(tovikin_gzipped source gzipped)
    if("${source}" IS_NEWER_THAN "${gzipped}")
        execute_process(COMMAND gzip -9 -n -c "${source}" OUTPUT_FILE "${gzipped}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
set(tovikin_gzipped_dir "${CMAKE_BINARY_DIR}/gzipped")
file(MAKE_DIRECTORY "${tovikin_gzipped_dir}")
tovikin_gzipped("${tovikin_shell_dir}/linux/tovikin.1" "${tovikin_gzipped_dir}/tovikin.1.gz")
tovikin_gzipped("${tovikin_shell_dir}/linux/changelog" "${tovikin_gzipped_dir}/changelog.gz")
install(FILES "${tovikin_gzipped_dir}/tovikin.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${tovikin_shell_dir}/linux/copyright" "${tovikin_gzipped_dir}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovikin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Tovikin)
# Debian's tools read the synopsis as words between blanks; the product's own description, with no
# blank in it, leads the extended description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion pet that types along with you")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tovikin桌面陪伴宠物\n"
    "\n"
    "A small 3D cat sits behind a model keyboard and mouse in a transparent window\n"
    "that stays above the others. While you type or click anywhere, its paws type\n"
    "along.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovikin <tovikin@vastremolkin.com>")
# A desktop program that needs an X display; "games" is for programs installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows show Chinese, Japanese and Korean texts, which need a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
include(CPack)
