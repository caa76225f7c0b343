# Read by CPack before it makes a package: packages come from a Release build only.
if(NOT CPACK_TOLVIK_BUILD_TYPE STREQUAL "Release")
    message(FATAL_ERROR "The Debian package is made from a Release build; this build is "
                        "'${CPACK_TOLVIK_BUILD_TYPE}'. Configure one with -DCMAKE_BUILD_TYPE=Release.")
endif()
