target_sources(petrilab_tree PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reachability_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_dot.cpp)
