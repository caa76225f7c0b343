# The floor program of tests/bench/startup.sh, built like tolvik-reader (same compiler
# flags and Qt). Not a test: the script runs it.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
target_link_libraries(startup_floor PRIVATE Qt6::Widgets tolvik_options)
set_target_properties(startup_floor PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bench)
