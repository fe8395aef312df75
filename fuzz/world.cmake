# The world loader and saver on arbitrary world files.
add_executable(kvl_fuzz_world ${CMAKE_CURRENT_LIST_DIR}/world.cpp)
target_link_libraries(kvl_fuzz_world PRIVATE kvl_core)
target_link_options(kvl_fuzz_world PRIVATE -fsanitize=fuzzer)
