petrilab_test(graph_form_tests ${CMAKE_CURRENT_LIST_DIR}/graph_form_test.cpp)
target_link_libraries(graph_form_tests PRIVATE petrilab_graph_form)
target_include_directories(graph_form_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
