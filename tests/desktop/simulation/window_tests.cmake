petrilab_window_test(sim_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/simulation_window_test.cpp
  LIBS petrilab_sim_window)
