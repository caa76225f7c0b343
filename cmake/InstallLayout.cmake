# Where the programs and their font go, named once for the install rules, the package, the
# build tree and the tests.
#
# Both executables live in the private folder lib/tolvik-reader/ (the desktop program looks
# for its font beside itself); bin/ holds links to them.

include(GNUInstallDirs)

set(TOLVIK_PACKAGE_NAME tolvik-reader)
set(TOLVIK_PRIVATE_DIR lib/${TOLVIK_PACKAGE_NAME})
# Font Awesome, from Debian's fonts-font-awesome: linked (installed) or copied (build tree)
# beside the desktop program.
set(TOLVIK_FONT_FILE fontawesome-webfont.ttf)
set(TOLVIK_FONT_DIR /usr/share/fonts/truetype/font-awesome)
set(TOLVIK_FONT_PATH ${TOLVIK_FONT_DIR}/${TOLVIK_FONT_FILE})

# Directories the install creates get 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# tolvik_install_symlink(LINK TARGET): installs the symbolic link LINK (relative to the install
# prefix) pointing at TARGET. A TARGET under /usr is written relative to the link when the
# prefix is /usr (always so in the package), as Debian wants links inside /usr to be.
function(tolvik_install_symlink link target)
    install(CODE "
        set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
        set(_target \"${target}\")
        if(_target MATCHES \"^/usr/\" AND CMAKE_INSTALL_PREFIX MATCHES \"/usr$\")
            get_filename_component(_dir \"/usr/${link}\" DIRECTORY)
            file(RELATIVE_PATH _target \"\${_dir}\" \"\${_target}\")
        endif()
        get_filename_component(_linkdir \"\${_link}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${_linkdir}\")
        message(STATUS \"Installing: \${_link} -> \${_target}\")
        file(CREATE_LINK \"\${_target}\" \"\${_link}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
    ")
endfunction()

# tolvik_install_program(TARGET): installs an executable into the private folder with its
# command in bin/.
function(tolvik_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${TOLVIK_PRIVATE_DIR})
    tolvik_install_symlink(${CMAKE_INSTALL_BINDIR}/${target} ../${TOLVIK_PRIVATE_DIR}/${target})
endfunction()
