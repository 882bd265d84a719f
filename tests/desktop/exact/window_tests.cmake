petrilab_window_test(exact_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exact_window_test.cpp
  LIBS petrilab_solve_window)
