petrilab_window_test(tree_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_window_test.cpp
  LIBS petrilab_tree_window)
