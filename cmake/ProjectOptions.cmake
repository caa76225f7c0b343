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
