# Terminal output and idle figures, measured on the real port in a pseudo-terminal.
if(benchmark_FOUND AND TARGET kvl_pty_harness AND TARGET kvl_terminal_probe)
  add_executable(kvl_terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp)
  target_link_libraries(kvl_terminal_bench PRIVATE kvl_pty_harness benchmark::benchmark)
  target_compile_definitions(kvl_terminal_bench PRIVATE
    KVL_PROBE_PATH="$<TARGET_FILE:kvl_terminal_probe>" KVLEDIT_PATH="$<TARGET_FILE:kvledit>")
  add_dependencies(kvl_terminal_bench kvl_terminal_probe kvledit)
endif()
