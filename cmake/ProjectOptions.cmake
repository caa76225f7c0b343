# Warnings and sanitizers shared by every target of the project.

add_library(tolvik_options INTERFACE)
target_compile_options(tolvik_options INTERFACE -Wall -Wextra -Wpedantic)
if(TOLVIK_WERROR)
    target_compile_options(tolvik_options INTERFACE -Werror)
endif()

if(TOLVIK_SANITIZE)
    set(TOLVIK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
    target_compile_options(tolvik_options INTERFACE ${TOLVIK_SANITIZER_FLAGS})
    target_link_options(tolvik_options INTERFACE ${TOLVIK_SANITIZER_FLAGS})
endif()

# A fuzz build instruments everything it compiles for libFuzzer's coverage feedback and
# checks it with the sanitizers; the fuzz targets add libFuzzer itself when they link.
if(TOLVIK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TOLVIK_FUZZ needs clang (configure with CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
