petrilab_test(sim_tests
  ${CMAKE_CURRENT_LIST_DIR}/generators_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_test.cpp)
target_include_directories(sim_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
