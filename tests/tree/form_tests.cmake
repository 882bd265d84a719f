petrilab_test(tree_form_tests ${CMAKE_CURRENT_LIST_DIR}/tree_form_test.cpp)
target_link_libraries(tree_form_tests PRIVATE petrilab_tree_form)
target_include_directories(tree_form_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net ${CMAKE_CURRENT_LIST_DIR})
