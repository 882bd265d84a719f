# The Qt grid model over StringGrid (needs no display).
petrilab_test(qt_platform_tests ${CMAKE_CURRENT_LIST_DIR}/grid_view_test.cpp)
target_link_libraries(qt_platform_tests PRIVATE petrilab_qt_platform Qt6::Test)
