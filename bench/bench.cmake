find_package(benchmark REQUIRED)
add_executable(petrilab_bench ${CMAKE_CURRENT_LIST_DIR}/simulation_bench.cpp)
target_link_libraries(petrilab_bench PRIVATE petrilab_engine benchmark::benchmark)

add_executable(petrilab_replications_bench ${CMAKE_CURRENT_LIST_DIR}/replications_bench.cpp)
target_link_libraries(petrilab_replications_bench PRIVATE petrilab_engine benchmark::benchmark)
