# What `cmake --install` puts in place, as for any desktop program: the
# executable, its desktop entry, icons, MIME type, AppStream metadata and
# manual page, the guide and the examples. And the Debian package that
# `cpack -G DEB` makes of the same files.
#
# Included at the end of the top-level CMakeLists.txt, in its scope.

include(GNUInstallDirs)

# The AppStream component id, which names the metainfo file.
set(TUNDRIX_APP_ID org.example.tundrix)
set(TUNDRIX_HOMEPAGE "https://tundrix.example.org/")
set(TUNDRIX_MAINTAINER "Tundrix Basic contributors <tundrix@example.org>")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TUNDRIX_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
# Noon (UTC) of the day of this release, 2026-12-13: the date of the AppStream
# release and of the Debian changelog's entry.
set(tundrix_release_time 1797163200)

set(tundrix_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/tundrix")
# Every folder the installation makes is rwxr-xr-x, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH in place of the clock.
set(tundrix_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${tundrix_release_time})
string(TIMESTAMP TUNDRIX_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP TUNDRIX_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${tundrix_saved_epoch}")

# The icons: every size drawn at build time from one pixel map.
set(tundrix_icon_sizes 16 22 24 32 48 64 128 256)
set(tundrix_icon_map ${CMAKE_CURRENT_SOURCE_DIR}/data/tundrix-icon.txt)
set(tundrix_icon_folder ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
add_executable(tundrix_make_icons tools/icon/MakeIcons.cpp)
target_link_libraries(tundrix_make_icons PRIVATE PNG::PNG)
set(tundrix_icon_files ${tundrix_icon_folder}/scalable/apps/tundrix.svg)
foreach(size IN LISTS tundrix_icon_sizes)
  list(APPEND tundrix_icon_files ${tundrix_icon_folder}/${size}x${size}/apps/tundrix.png)
endforeach()
add_custom_command(OUTPUT ${tundrix_icon_files}
  COMMAND tundrix_make_icons ${tundrix_icon_map} ${tundrix_icon_folder} ${tundrix_icon_sizes}
  DEPENDS tundrix_make_icons ${tundrix_icon_map}
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(tundrix_icons ALL DEPENDS ${tundrix_icon_files})
# Whoever builds the program alone (scripts/run) has what the installation
# needs too.
add_dependencies(tundrix tundrix_icons)

# The files made at configure time.
configure_file(data/tundrix.metainfo.xml.in tundrix.metainfo.xml @ONLY)
# The license paragraph of the Debian copyright file: LICENSE's permission and
# warranty text, indented, with " ." for an empty line.
file(READ LICENSE tundrix_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" tundrix_license "${tundrix_license}")
string(STRIP "${tundrix_license}" tundrix_license)
string(REGEX REPLACE "\n\n" "\n.\n" tundrix_license "${tundrix_license}")
string(REPLACE "\n" "\n " tundrix_license "${tundrix_license}")
set(TUNDRIX_LICENSE_TEXT " ${tundrix_license}")
configure_file(data/copyright.in copyright @ONLY)
configure_file(data/changelog.Debian.in changelog.Debian @ONLY)

# The first rule: an installation from a build that lacks something it
# copies stops here, before any file is in place, and says what to build.
set(tundrix_built_files $<TARGET_FILE:tundrix> ${tundrix_icon_files})
install(CODE "
  set(built_files \"${tundrix_built_files}\")
  foreach(built IN LISTS built_files)
    if(NOT EXISTS \"\${built}\")
      message(FATAL_ERROR \"\${built} has not been built; nothing is installed. \"
                          \"Build first: cmake --build ${CMAKE_BINARY_DIR}\")
    endif()
  endforeach()")
install(TARGETS tundrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/tundrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS tundrix_icon_sizes)
  install(FILES ${tundrix_icon_folder}/${size}x${size}/apps/tundrix.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${tundrix_icon_folder}/scalable/apps/tundrix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/tundrix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tundrix.xml)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tundrix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${TUNDRIX_APP_ID}.metainfo.xml)
install(FILES docs/tundrix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README's links (docs/LANGUAGE.md, docs/screenshots/NAME.png) hold in the
# installed copy too.
install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${tundrix_docdir})
install(FILES docs/LANGUAGE.md DESTINATION ${tundrix_docdir}/docs)
file(GLOB readme_pictures CONFIGURE_DEPENDS docs/screenshots/*.png)
install(FILES ${readme_pictures} DESTINATION ${tundrix_docdir}/docs/screenshots)
# The same examples that the program gives a new program folder.
install(FILES ${example_files} DESTINATION ${tundrix_docdir}/examples)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tundrix)
set(CPACK_PACKAGE_VENDOR "Tundrix Basic contributors")
set(CPACK_PACKAGE_CONTACT "${TUNDRIX_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TUNDRIX_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "retro computer with its own BASIC")
set(CPACK_PACKAGE_DESCRIPTION
"Tundrix Basic is a self-contained retro computer on the desktop: a 320 x 180
screen, a 40 x 22 text console in an 8 x 8 font, a keyboard, a line editor
driven from a command line, and a compiler and interpreter for its own
BASIC-like language. Type numbered lines, run them and watch text and pixels
appear, as on the home computers of the eighties.

It comes with a full-screen editor, a course of short lessons, help pages for
every instruction, a guide to the language and example programs. A headless
mode runs the machine from a script of key presses.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Files that only the package has, made in the staged tree before it is packed:
# the Debian changelog, and the manual page compressed as Debian wants it.
set(tundrix_package_finish ${CMAKE_CURRENT_BINARY_DIR}/DebianPackageFinish.cmake)
file(CONFIGURE OUTPUT ${tundrix_package_finish} @ONLY CONTENT [=[
# Made by cmake/Install.cmake; CPack runs it on the staged tree of the package,
# which it names CPACK_TEMPORARY_DIRECTORY.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}@CPACK_PACKAGING_INSTALL_PREFIX@")
  message(FATAL_ERROR "CPack staged the package in no known folder")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}@CPACK_PACKAGING_INSTALL_PREFIX@")
function(gzip_into source target)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  file(CHMOD "${target}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
gzip_into("@CMAKE_CURRENT_BINARY_DIR@/changelog.Debian" "${root}/@tundrix_docdir@/changelog.Debian.gz")
set(page "${root}/@CMAKE_INSTALL_MANDIR@/man1/tundrix.1")
gzip_into("${page}" "${page}.gz")
file(REMOVE "${page}")
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${tundrix_package_finish})
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")
include(CPack)
