# Loading and saving worlds: timings, and a mode that repeats one operation for counting its
# system calls (bench/world_syscalls.sh).
if(benchmark_FOUND)
  add_executable(kvl_bench_world ${CMAKE_CURRENT_LIST_DIR}/world.cpp)
  target_link_libraries(kvl_bench_world PRIVATE kvl_core benchmark::benchmark)
endif()
