# Key streams from the terminal's key events to the editor's commands, on the scripted port.
add_executable(kvl_fuzz_keys ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/../tests/support/scripted_port.cpp)
target_include_directories(kvl_fuzz_keys PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_link_libraries(kvl_fuzz_keys PRIVATE kvl_terminal)
target_link_options(kvl_fuzz_keys PRIVATE -fsanitize=fuzzer)
