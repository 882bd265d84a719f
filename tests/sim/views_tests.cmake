petrilab_test(result_views_tests ${CMAKE_CURRENT_LIST_DIR}/result_views_test.cpp)
