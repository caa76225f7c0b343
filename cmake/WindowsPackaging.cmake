# What a Windows desk installs, made by the Windows build from the desktop program:
#   build-windows/tolvik-reader-<version>-win64.zip        portable: unzip anywhere and run
#   build-windows/tolvik-reader-<version>-win64-setup.exe  installer (NSIS, 64-bit)
# Both hold tolvik-reader.exe, the command-line decoder tolvik-decode.exe and the register's
# command tolvik-register.exe (stripped), the
# font the window loads from beside itself (fontawesome-webfont.ttf, from Debian's
# fonts-font-awesome), the window's keyboard hook (tolvik-reader-hook.dll, stripped), the GPL
# (COPYING) and the font's licence (from that package's copyright file), under names of their
# own so that neither meets a file of the user's in the folder: tolvik-reader-COPYING.txt and
# tolvik-reader-FONT-LICENSE.txt.

find_program(TOLVIK_MAKENSIS makensis)
find_program(TOLVIK_ZIP zip)
find_package(Python3 COMPONENTS Interpreter)

# tolvik_windows_dist(TARGET NAME PROGRAM EXE HOOK DLL [ALL]): custom target NAME makes
# ${PROJECT_BINARY_DIR}/<dir>/${NAME}.zip and ${NAME}-setup.exe from executable EXE, shipped as
# tolvik-reader.exe, and library DLL, shipped as tolvik-reader-hook.dll; <dir> is
# OUTPUT_DIRECTORY (default: the top of the build tree).
function(tolvik_windows_dist target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "NAME;PROGRAM;HOOK;OUTPUT_DIRECTORY" "")
    if(NOT TOLVIK_MAKENSIS OR NOT TOLVIK_ZIP OR NOT Python3_Interpreter_FOUND)
        message(WARNING "makensis, zip or python3 missing: no ${target} "
                        "(scripts/build-windows.sh installs them)")
        return()
    endif()
    if(NOT arg_OUTPUT_DIRECTORY)
        set(arg_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    endif()
    set(dist ${arg_OUTPUT_DIRECTORY}/${arg_NAME})
    set(zip ${arg_OUTPUT_DIRECTORY}/${arg_NAME}.zip)
    set(setup ${arg_OUTPUT_DIRECTORY}/${arg_NAME}-setup.exe)
    set(nsi ${PROJECT_SOURCE_DIR}/packaging/windows/tolvik-reader.nsi)
    set(licence_script ${PROJECT_SOURCE_DIR}/packaging/windows/font-licence.py)
    set(font_copyright /usr/share/doc/fonts-font-awesome/copyright)
    set(licence ${dist}/tolvik-reader-COPYING.txt)
    set(font_licence ${dist}/tolvik-reader-FONT-LICENSE.txt)
    set(hook ${dist}/tolvik-reader-hook.dll)
    set(files ${dist}/tolvik-reader.exe ${hook} ${dist}/tolvik-decode.exe
              ${dist}/tolvik-register.exe ${dist}/${TOLVIK_FONT_FILE} ${licence} ${font_licence})

    add_custom_command(
        OUTPUT ${files}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${dist}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}
        COMMAND ${CMAKE_STRIP} -o ${dist}/tolvik-reader.exe $<TARGET_FILE:${arg_PROGRAM}>
        COMMAND ${CMAKE_STRIP} -o ${hook} $<TARGET_FILE:${arg_HOOK}>
        COMMAND ${CMAKE_STRIP} -o ${dist}/tolvik-decode.exe $<TARGET_FILE:tolvik-decode>
        COMMAND ${CMAKE_STRIP} -o ${dist}/tolvik-register.exe $<TARGET_FILE:tolvik-register>
        COMMAND ${CMAKE_COMMAND} -E copy ${TOLVIK_FONT_PATH} ${dist}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/COPYING ${licence}
        COMMAND ${Python3_EXECUTABLE} ${licence_script} ${font_copyright} "fonts/*"
                ${font_licence}
        DEPENDS ${arg_PROGRAM} ${arg_HOOK} tolvik-decode tolvik-register ${TOLVIK_FONT_PATH}
                ${PROJECT_SOURCE_DIR}/COPYING
                ${font_copyright} ${licence_script}
        COMMENT "Gathering ${arg_NAME}"
        VERBATIM)
    add_custom_command(
        OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
        COMMAND ${TOLVIK_ZIP} -q -X -j ${zip} ${files}
        DEPENDS ${files}
        COMMENT "Zipping ${arg_NAME}.zip"
        VERBATIM)
    add_custom_command(
        OUTPUT ${setup}
        COMMAND ${TOLVIK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DDIST_DIR=${dist}
                -DOUTFILE=${setup} -DRUNNING_MUTEX=${TOLVIK_RUNNING_MUTEX} ${nsi}
        DEPENDS ${files} ${nsi}
        COMMENT "Making the installer ${arg_NAME}-setup.exe"
        VERBATIM)
    set(all)
    if(arg_ALL)
        set(all ALL)
    endif()
    add_custom_target(${target} ${all} DEPENDS ${zip} ${setup})
endfunction()

if(TARGET tolvik-reader)
    tolvik_windows_dist(windows-dist ALL NAME ${TOLVIK_PACKAGE_NAME}-${PROJECT_VERSION}-win64
                        PROGRAM tolvik-reader HOOK tolvik-reader-hook)
endif()
