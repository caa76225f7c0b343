# Build flags of the project's own targets.
#
# tolvik_warnings: linked PRIVATE by every target, so the warnings (and -Werror, which only
# the test command turns on in CI) never reach a user of the libraries.
add_library(tolvik_warnings INTERFACE)
target_compile_options(tolvik_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(TOLVIK_WERROR)
    target_compile_options(tolvik_warnings INTERFACE -Werror)
endif()

# tolvik_sanitizers: linked PUBLIC by the libraries, because whatever links an instrumented
# library must link the sanitizer runtimes too.
add_library(tolvik_sanitizers INTERFACE)
if(TOLVIK_SANITIZE OR TOLVIK_FUZZ)
    set(TOLVIK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
    target_compile_options(tolvik_sanitizers INTERFACE ${TOLVIK_SANITIZER_FLAGS})
    target_link_options(tolvik_sanitizers INTERFACE ${TOLVIK_SANITIZER_FLAGS})
    # Line tables are all the sanitizers' reports need for their file:line (inlined frames
    # included); full debug information would cost a third of the build.
    target_compile_options(tolvik_sanitizers INTERFACE $<$<CONFIG:RelWithDebInfo>:-gline-tables-only>)
endif()

# A fuzz build also instruments the project's code for libFuzzer's coverage feedback; the fuzz
# targets add libFuzzer itself when they link. The instrumented code runs without libFuzzer
# too (the sanitizer runtime provides the coverage hooks), so the unit tests run in it.
if(TOLVIK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TOLVIK_FUZZ needs clang (configure with CXX=clang++)")
    endif()
    target_compile_options(tolvik_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tolvik_version: the project's version, the one source of both programs' version texts.
add_library(tolvik_version INTERFACE)
target_compile_definitions(tolvik_version INTERFACE TOLVIK_VERSION="${PROJECT_VERSION}")

# Headers are included by their folder from the top of the tree ("cardreader/Date.h").
add_library(tolvik_source_root INTERFACE)
target_include_directories(tolvik_source_root INTERFACE ${PROJECT_SOURCE_DIR}
                                                        ${PROJECT_BINARY_DIR})

# tolvik_test_code: linked PRIVATE by the test programs (GoogleTest and Qt Test), which the
# optimised builds compile without optimisation: a test program runs in seconds either way,
# and optimising its code costs a quarter more to compile (gcc at -O1), twice as much under
# the sanitizers (clang at -O1). What they test comes from the libraries, compiled as shipped.
# Not for the benchmarks (tests/bench) nor the fuzz targets: their speed is what they are for.
add_library(tolvik_test_code INTERFACE)
target_compile_options(tolvik_test_code INTERFACE $<$<CONFIG:Release,RelWithDebInfo>:-O0>)

# Unity builds: each target's sources are compiled in batches, one translation unit a batch,
# so the heavy headers (GoogleTest's, Qt's, windows.h) are parsed once a batch rather than
# once a file. -DCMAKE_UNITY_BUILD=OFF compiles file by file.
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
