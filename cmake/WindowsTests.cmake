# GoogleTest for the Windows test programs, and how they become CTest tests; included from
# tests/CMakeLists.txt in the Windows build.
#
# GoogleTest comes from Debian's sources (/usr/src/googletest, package googletest, which
# libgtest-dev pulls in), built here with the cross compiler: nothing is downloaded.
set(TOLVIK_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources, built with the cross compiler")
if(NOT EXISTS ${TOLVIK_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TOLVIK_GOOGLETEST_SOURCE_DIR} "
                        "(Debian package googletest)")
endif()
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TOLVIK_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Test code, compiled as the test programs are.
foreach(googletest_library gtest gtest_main)
    target_link_libraries(${googletest_library} PRIVATE tolvik_test_code)
endforeach()

include(GoogleTest)

# Under Wine a process costs far more than a test case, so each test program runs whole, in
# one Wine process, as one CTest test named after its target: the test folders' calls of
# gtest_discover_tests mean that here. EXTRA_ARGS, WORKING_DIRECTORY and PROPERTIES keep
# their meaning.
function(gtest_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_MODE;DISCOVERY_TIMEOUT"
                          "EXTRA_ARGS;PROPERTIES")
    if(NOT arg_WORKING_DIRECTORY)
        set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${arg_EXTRA_ARGS}
             WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    set_tests_properties(${target} PROPERTIES LABELS windows ${arg_PROPERTIES})
endfunction()
