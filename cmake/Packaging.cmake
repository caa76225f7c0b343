# Installation layout and the Debian package of both programs, made by CPack's DEB generator:
#   cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-deb --target package
# Included last from the top-level CMakeLists.txt, once the programs' targets exist.
#
# Layout (prefix /usr in the package): the executables in the private folder
# lib/tolvik-reader/ with commands in bin/ that link there, the font Font Awesome linked from
# Debian's fonts-font-awesome into that folder (the desktop program looks beside itself),
# AppStream metainfo, manual pages and the copyright and changelog files Debian expects.

set(TOLVIK_DOC_DIR share/doc/${TOLVIK_PACKAGE_NAME})
set(TOLVIK_PACKAGE_MAINTAINER
    "Tolvik Thai Driving License Reader developers <tolvik@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")
# Desktop entry (the desktop program's install rules put it in share/applications).
set(TOLVIK_DESKTOP_ID ${TOLVIK_PACKAGE_NAME}.desktop)
set(TOLVIK_METAINFO_ID io.github.tolvik.tolvik_reader)

# The desktop program's font, from fonts-font-awesome rather than a copy.
tolvik_install_symlink(${TOLVIK_PRIVATE_DIR}/${TOLVIK_FONT_FILE} ${TOLVIK_FONT_PATH})

# AppStream metainfo.
configure_file(${PROJECT_SOURCE_DIR}/packaging/${TOLVIK_METAINFO_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${TOLVIK_METAINFO_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${TOLVIK_METAINFO_ID}.metainfo.xml
        DESTINATION share/metainfo)

# Manual pages and the changelog, compressed as Debian ships them (gzip -n: no time stamp).
set(_tolvik_gzipped)
function(tolvik_gzip source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND gzip -9 -n -c ${source} > ${output}
                       DEPENDS ${source}
                       COMMENT "Compressing ${source}"
                       VERBATIM)
    set(_tolvik_gzipped ${_tolvik_gzipped} ${output} PARENT_SCOPE)
endfunction()
foreach(page tolvik-reader.1 tolvik-decode.1 tolvik-register.1)
    tolvik_gzip(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${PROJECT_BINARY_DIR}/packaging/${page}.gz)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${page}.gz DESTINATION share/man/man1)
endforeach()
tolvik_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(tolvik-packaging-files ALL DEPENDS ${_tolvik_gzipped})
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${TOLVIK_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TOLVIK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvik Thai Driving License Reader developers")
set(CPACK_PACKAGE_CONTACT "${TOLVIK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Thai driving licence reader for magnetic stripe card readers")
# Wrapped by hand: each line, indented by one space in the package, stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the magnetic stripe of a Thai driving licence through a card reader
that behaves like a keyboard, decodes it and shows the licence: number, class,
citizen identification number, holder's name, sex, date of birth, expiry and
registering province. It writes no files, keeps no state between runs and
talks to no network.

The package also holds tolvik-decode, a command-line decoder that turns the
same swipe text from files, scripts and logs into JSON Lines or the reader's
summary, and tolvik-register, which exports, lists and deletes the rows of a
desk register.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _tolvik_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_tolvik_arch})
set(CPACK_DEBIAN_FILE_NAME ${TOLVIK_PACKAGE_NAME}_${PROJECT_VERSION}_${_tolvik_arch}.deb)
set(TOLVIK_DEB_FILE ${PROJECT_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SQLite from 3.34 on: the register's search needs its trigram tokenizer.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-font-awesome, fonts-thai-tlwg, xkb-data, libsqlite3-0 (>= 3.34)")
# Packages are made from a Release build only; the check runs when CPack does.
set(CPACK_TOLVIK_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingCheck.cmake)
include(CPack)

if(TOLVIK_PACKAGE_TESTS)
    enable_testing()
    add_subdirectory(tests/package)
endif()
