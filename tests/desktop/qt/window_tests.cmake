# The Qt grid model over StringGrid (needs no display).
petrilab_test(qt_platform_tests ${CMAKE_CURRENT_LIST_DIR}/grid_view_test.cpp)
target_link_libraries(qt_platform_tests PRIVATE petrilab_qt_platform Qt6::Test)

# The grid view through real widgets, on the offscreen platform.
petrilab_window_test(grid_table_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_table_test.cpp
  LIBS petrilab_qt_platform)

# Window places: fitting frames into screens, opening beside, keeping places.
petrilab_window_test(window_placement_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_placement_test.cpp
  LIBS petrilab_qt_platform)
