petrilab_test(markov_graph_tests ${CMAKE_CURRENT_LIST_DIR}/markov_graph_test.cpp)
petrilab_test(net_picture_tests ${CMAKE_CURRENT_LIST_DIR}/net_picture_test.cpp)
