petrilab_test(result_views_tests ${CMAKE_CURRENT_LIST_DIR}/result_views_test.cpp)
target_include_directories(result_views_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
