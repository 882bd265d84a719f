find_package(benchmark REQUIRED)
# The nets of any size the benchmarks share.
add_library(petrilab_bench_nets STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_nets.cpp)
target_link_libraries(petrilab_bench_nets PUBLIC petrilab_engine)
petrilab_include_root(petrilab_bench_nets PUBLIC bench)

# Counts every operator new of the program it is linked into (an object
# library, so the replaced operators are always linked in).
add_library(petrilab_allocation_count OBJECT ${CMAKE_CURRENT_LIST_DIR}/allocation_count.cpp)
petrilab_include_root(petrilab_allocation_count PUBLIC bench)

add_executable(petrilab_bench ${CMAKE_CURRENT_LIST_DIR}/simulation_bench.cpp)
target_link_libraries(petrilab_bench PRIVATE petrilab_bench_nets benchmark::benchmark)

add_executable(petrilab_replications_bench ${CMAKE_CURRENT_LIST_DIR}/replications_bench.cpp)
target_link_libraries(petrilab_replications_bench PRIVATE petrilab_engine benchmark::benchmark)

add_executable(petrilab_tree_bench ${CMAKE_CURRENT_LIST_DIR}/tree_bench.cpp)
target_link_libraries(petrilab_tree_bench PRIVATE petrilab_bench_nets benchmark::benchmark)

add_executable(petrilab_memory_bench ${CMAKE_CURRENT_LIST_DIR}/memory_bench.cpp)
target_link_libraries(petrilab_memory_bench PRIVATE petrilab_bench_nets petrilab_allocation_count benchmark::benchmark)

# A benchmark net as a net file, for timing petrilab-cli.
add_executable(petrilab_bench_net ${CMAKE_CURRENT_LIST_DIR}/bench_net_file.cpp)
target_link_libraries(petrilab_bench_net PRIVATE petrilab_bench_nets)

# Imported targets are seen only where they are found.
find_package(GTest REQUIRED)
petrilab_test(bench_tests ${PROJECT_SOURCE_DIR}/tests/bench/bench_nets_test.cpp)
target_link_libraries(bench_tests PRIVATE petrilab_bench_nets petrilab_allocation_count)
