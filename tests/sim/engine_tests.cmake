petrilab_test(sim_tests
  ${CMAKE_CURRENT_LIST_DIR}/generators_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_test.cpp)

# The committed table of the fast logarithm is the one its script writes.
add_test(NAME log_table_is_generated
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_log_table.py --check)
