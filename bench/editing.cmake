# One editing key: its handling on the scripted console, and its bytes on a terminal.
if(benchmark_FOUND AND TARGET kvl_test_support AND TARGET kvl_pty_harness)
  add_executable(kvl_bench_editing ${CMAKE_CURRENT_LIST_DIR}/editing.cpp)
  target_link_libraries(kvl_bench_editing PRIVATE kvl_test_support kvl_pty_harness
                                                  benchmark::benchmark)
  target_compile_definitions(kvl_bench_editing PRIVATE KVLEDIT_PATH="$<TARGET_FILE:kvledit>")
  add_dependencies(kvl_bench_editing kvledit)
endif()
