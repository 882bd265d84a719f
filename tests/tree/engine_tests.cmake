petrilab_test(tree_tests
  ${CMAKE_CURRENT_LIST_DIR}/reachability_tree_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_dot_test.cpp)
