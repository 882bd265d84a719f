# The picture of the sample net against the sample's matrices (no display).
petrilab_test(sample_picture_tests ${CMAKE_CURRENT_LIST_DIR}/sample_picture_test.cpp)
target_compile_definitions(sample_picture_tests PRIVATE
  PETRILAB_SAMPLE_PICTURE="${PROJECT_SOURCE_DIR}/assets/sample_net.svg")

# The road of one study through the real windows, on the offscreen platform.
add_executable(app_window_tests ${CMAKE_CURRENT_LIST_DIR}/end_to_end_test.cpp)
set_target_properties(app_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(app_window_tests PRIVATE petrilab_app_window Qt6::Test)
add_test(NAME app_window_tests COMMAND app_window_tests)
set_tests_properties(app_window_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# How the windows keep their places, sizes and edits, on the offscreen platform.
add_executable(app_window_habits_tests ${CMAKE_CURRENT_LIST_DIR}/window_habits_test.cpp)
set_target_properties(app_window_habits_tests PROPERTIES AUTOMOC ON)
target_link_libraries(app_window_habits_tests PRIVATE petrilab_app_window Qt6::Test)
add_test(NAME app_window_habits_tests COMMAND app_window_habits_tests)
set_tests_properties(app_window_habits_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The picture window: the sample's picture, drawn nets and the token game.
add_executable(picture_window_tests ${CMAKE_CURRENT_LIST_DIR}/picture_window_test.cpp)
set_target_properties(picture_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(picture_window_tests PRIVATE petrilab_app_window Qt6::Test)
add_test(NAME picture_window_tests COMMAND picture_window_tests)
set_tests_properties(picture_window_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
