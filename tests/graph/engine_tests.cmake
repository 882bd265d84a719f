petrilab_test(markov_graph_tests ${CMAKE_CURRENT_LIST_DIR}/markov_graph_test.cpp)
target_include_directories(markov_graph_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
petrilab_test(net_picture_tests ${CMAKE_CURRENT_LIST_DIR}/net_picture_test.cpp)
target_include_directories(net_picture_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
