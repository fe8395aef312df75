# Start-up: from launch to the banner, and from the banner key to the first editing screen.
if(benchmark_FOUND AND TARGET kvl_test_support)
  add_executable(kvl_bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
  target_link_libraries(kvl_bench_startup PRIVATE kvl_test_support benchmark::benchmark)
endif()
