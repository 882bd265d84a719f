petrilab_test(solve_tests
  ${CMAKE_CURRENT_LIST_DIR}/exact_solution_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/large_net_test.cpp)
