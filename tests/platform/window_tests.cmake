# The Qt grid model over StringGrid (needs no display).
petrilab_test(qt_platform_tests ${CMAKE_CURRENT_LIST_DIR}/grid_view_test.cpp)
target_link_libraries(qt_platform_tests PRIVATE petrilab_qt_platform Qt6::Test)

# The grid view through real widgets, on the offscreen platform.
add_executable(grid_table_tests ${CMAKE_CURRENT_LIST_DIR}/grid_table_test.cpp)
set_target_properties(grid_table_tests PROPERTIES AUTOMOC ON)
target_link_libraries(grid_table_tests PRIVATE petrilab_qt_platform Qt6::Test)
add_test(NAME grid_table_tests COMMAND grid_table_tests)
set_tests_properties(grid_table_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
