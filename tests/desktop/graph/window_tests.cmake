petrilab_window_test(graph_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_window_test.cpp
  LIBS petrilab_graph_window)
